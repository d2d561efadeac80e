// Selector kinds: "MComboBox", "MComboBox2", "MComboBox3" (drop-down lists with item data).
#pragma once

#include "gui/widgets/m_control.h"

#include <QComboBox>

namespace kx {

// A drop-down list of texts, each with an int of data. A choice by the user notifies code 2 with
// the item's index; SetCurSel from the program does not notify.
class MComboBox : public QComboBox, public MControlFont
{
    Q_OBJECT

public:
    MComboBox(int id, QWidget* parent);

    int AddItem(const QString& text, int data = 0);
    bool SetItemText(int index, const QString& text);
    int GetItemData(int index) const;
    // Index of the first item with the data; -1 when there is none.
    int FindData(int data) const;
    int GetCurSel() const { return currentIndex(); }
    void SetCurSel(int index);
    int GetCount() const { return count(); }
    void ResetContent();
    QString GetTitle() const override { return currentText(); }
    QSize minimumSizeHint() const override;
    void showPopup() override;
};

} // namespace kx
