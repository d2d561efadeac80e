// Page kinds: "MTabCtrl" (the strip of page tabs) and "MTabLayout" (one page's container).
#pragma once

#include "gui/widgets/m_control.h"

#include <QWidget>
#include <vector>

namespace kx {

// A page: a plain container for the page's controls.
class MTabLayout : public QWidget, public MControl
{
    Q_OBJECT

public:
    MTabLayout(int id, QWidget* parent);
};

// A strip of tabs, each with an item id, a text, an icon and the page it shows. A click on a tab
// notifies code 2 with the tab's index; SetCurSel from the program does not notify. Hiding the
// strip hides its pages too.
class MTabCtrl : public QWidget, public MControlFont
{
    Q_OBJECT

public:
    MTabCtrl(int id, QWidget* parent);

    // Appends a tab; returns its index.
    int InsertItem(int itemId, const QString& text, const QString& iconFile, MTabLayout* page);
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    bool SetItemText(int index, const QString& text);
    QString GetItemText(int index) const;
    int GetItemId(int index) const;
    // Index of the tab with the item id; -1 when there is none.
    int FindItem(int itemId) const;
    MTabLayout* GetItemLayout(int index) const;
    int GetCurSel() const { return m_current; }
    void SetCurSel(int index);
    QRect TabRect(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Item
    {
        int itemId;
        QString text;
        QString icon;
        MTabLayout* page;
    };
    void ShowCurrentPage();

    std::vector<Item> m_items;
    int m_current = -1;
    int m_hovered = -1;
};

} // namespace kx
