// Drop-down selectors.
#include "gui/widgets/combo_controls.h"

#include "gui/widgets/manager.h"

#include <QAbstractItemView>
#include <QSignalBlocker>

namespace kx {

MComboBox::MComboBox(int id, QWidget* parent) : QComboBox(parent), MControlFont(this, id)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QComboBox::activated, this,
            [this](int index) { Notify(kNotifyActivated, index, itemText(index)); });
}

int MComboBox::AddItem(const QString& text, int data)
{
    const QSignalBlocker block(this);
    addItem(text, data);
    return count() - 1;
}

bool MComboBox::SetItemText(int index, const QString& text)
{
    if (index < 0 || index >= count())
        return false;
    setItemText(index, text);
    return true;
}

void MComboBox::showPopup()
{
    // The list is as wide as its longest text, whatever the language. It is measured here, as it
    // opens: asking for the list earlier makes Qt build and style it for every selector in the
    // window, most of which are never opened.
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + Manager::Scaled(24));
    QComboBox::showPopup();
}

int MComboBox::GetItemData(int index) const
{
    if (index < 0 || index >= count())
        return -1;
    return itemData(index).toInt();
}

int MComboBox::FindData(int data) const
{
    return findData(data);
}

void MComboBox::SetCurSel(int index)
{
    const QSignalBlocker block(this);
    setCurrentIndex(index);
}

void MComboBox::ResetContent()
{
    const QSignalBlocker block(this);
    clear();
}

QSize MComboBox::minimumSizeHint() const
{
    return {Manager::Scaled(60), Manager::Scaled(28)};
}

} // namespace kx
