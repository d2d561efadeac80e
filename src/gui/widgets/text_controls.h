// Text kinds: "MText" (a label) and "MEdit" (a one-line entry).
#pragma once

#include "gui/widgets/m_control.h"

#include <QLineEdit>
#include <QWidget>

namespace kx {

// A label. Long texts wrap when word wrap is on, otherwise they are shrunk to fit the width so
// nothing is cut off; a click notifies code 2.
class MText : public QWidget, public MControlFont
{
    Q_OBJECT

public:
    MText(int id, QWidget* parent);

    void SetWordWrap(bool wrap);
    // Shrinks the font (down to 60 %) instead of cutting a one-line text.
    void SetShrinkToFit(bool shrink)
    {
        m_shrink = shrink;
        update();
    }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_wrap = false;
    bool m_shrink = true;
};

// A one-line entry. Typing notifies code 1, finishing the entry (Enter or leaving it) code 2.
class MEdit : public QLineEdit, public MControlFont
{
    Q_OBJECT

public:
    MEdit(int id, QWidget* parent);

    void SetTitle(const QString& title) override;
    QString GetTitle() const override { return text(); }
    void SetLimitText(int maxLength) { setMaxLength(maxLength); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
};

} // namespace kx
