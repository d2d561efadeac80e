// Lists of texts and lists of records.
#include "gui/widgets/list_controls.h"

#include <QHeaderView>
#include <QSignalBlocker>

namespace kx {

namespace {

// Holds the int data given to AddString and AddRecord; GetItemData and GetRecordData read it back.
// Qt::UserRole is the first role free for application use.
constexpr int kDataRole = Qt::UserRole;
// MListBoxEx keeps the raw second text here, because the displayed text has it joined to the
// first.
constexpr int kValueRole = Qt::UserRole + 1;

} // namespace

MListBox::MListBox(int id, QWidget* parent) : QListWidget(parent), MControlFont(this, id)
{
    // With NoFocus, a click selects a row without taking keyboard focus from other controls.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(true);
    // The row index is computed at click time, so it reflects any earlier inserts and deletes.
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Notify(kNotifyActivated, row(item), item->text()); });
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { Notify(kNotifyDoubleClick, row(item), item->text()); });
}

int MListBox::AddString(const QString& text, int data)
{
    auto* item = new QListWidgetItem(text, this);
    item->setData(kDataRole, data);
    // Constructing the item with the list as parent appends it, so the new row is count() - 1. For
    // example, a list with 3 rows returns 3.
    return count() - 1;
}

bool MListBox::InsertString(int index, const QString& text, int data)
{
    // index == count() is accepted and appends. With 3 rows, indexes 0 to 3 are valid.
    if (index < 0 || index > count())
        return false;
    auto* item = new QListWidgetItem(text);
    item->setData(kDataRole, data);
    insertItem(index, item);
    return true;
}

bool MListBox::DeleteString(int index)
{
    if (index < 0 || index >= count())
        return false;
    // Selection and current-row changes caused by removing the row emit no signals.
    const QSignalBlocker block(this);
    delete takeItem(index);
    return true;
}

QString MListBox::GetText(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry != nullptr ? entry->text() : QString();
}

bool MListBox::SetText(int index, const QString& text)
{
    QListWidgetItem* entry = item(index);
    if (entry == nullptr)
        return false;
    entry->setText(text);
    return true;
}

int MListBox::GetItemData(int index) const
{
    const QListWidgetItem* entry = item(index);
    // Returns -1 when there is no row at index. A row stored with data -1 reads the same.
    return entry != nullptr ? entry->data(kDataRole).toInt() : -1;
}

void MListBox::SetCurSel(int index)
{
    // A selection set by the program emits no QListWidget signals; notifications come only from
    // the click handlers.
    const QSignalBlocker block(this);
    setCurrentRow(index);
}

void MListBox::ResetContent()
{
    const QSignalBlocker block(this);
    clear();
}

MListBoxEx::MListBoxEx(int id, QWidget* parent) : MListBox(id, parent)
{
}

int MListBoxEx::AddString2(const QString& text, const QString& value, int data)
{
    // With an empty value the row shows only text. Otherwise text and value are joined by a tab:
    // "Volume" and "50" display as "Volume\t50".
    const int index = AddString(value.isEmpty() ? text : text + QStringLiteral("\t") + value, data);
    // item(index) is not null here, because AddString has just appended that row.
    item(index)->setData(kValueRole, value);
    return index;
}

CRecordList::CRecordList(int id, QWidget* parent) : QTreeWidget(parent), MControl(this, id)
{
    // No root decoration: the rows form a flat list with no space kept for expand indicators.
    setRootIsDecorated(false);
    setFocusPolicy(Qt::NoFocus);
    setUniformRowHeights(true);
    header()->setStretchLastSection(true);
    // No header until the columns are named: Qt would otherwise number them.
    setHeaderHidden(true);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        // Reports the row's position among top-level items and the text of column 0, whichever
        // column was clicked.
        Notify(kNotifyActivated, indexOfTopLevelItem(item), item->text(0));
    });
}

void CRecordList::SetColumns(const QStringList& headers)
{
    // An empty list gives zero columns and hides the header again.
    setColumnCount(static_cast<int>(headers.size()));
    setHeaderLabels(headers);
    setHeaderHidden(headers.isEmpty());
}

int CRecordList::AddRecord(const QStringList& fields, int data)
{
    auto* item = new QTreeWidgetItem(this, fields);
    item->setData(0, kDataRole, data);
    // Follows the same append rule as AddString: the new record's index is the last row.
    return topLevelItemCount() - 1;
}

bool CRecordList::SetRecord(int index, const QStringList& fields)
{
    QTreeWidgetItem* item = topLevelItem(index);
    if (item == nullptr)
        return false;
    // Only columns 0 to fields.size() - 1 are written. Columns past the given fields keep their
    // old text.
    for (int column = 0; column < fields.size(); ++column)
        item->setText(column, fields[column]);
    return true;
}

bool CRecordList::DeleteRecord(int index)
{
    // takeTopLevelItem gives null for an index with no row, and deleting null does nothing. The
    // return value therefore tells whether a row was removed.
    QTreeWidgetItem* item = takeTopLevelItem(index);
    delete item;
    return item != nullptr;
}

QStringList CRecordList::GetRecord(int index) const
{
    const QTreeWidgetItem* item = topLevelItem(index);
    QStringList fields;
    if (item == nullptr)
        return fields;
    // Uses the item's own column count, which can differ from the tree's current column count.
    for (int column = 0; column < item->columnCount(); ++column)
        fields << item->text(column);
    return fields;
}

int CRecordList::GetRecordData(int index) const
{
    const QTreeWidgetItem* item = topLevelItem(index);
    return item != nullptr ? item->data(0, kDataRole).toInt() : -1;
}

int CRecordList::GetCurSel() const
{
    // With no current item, indexOfTopLevelItem returns -1.
    return indexOfTopLevelItem(currentItem());
}

void CRecordList::SetCurSel(int index)
{
    const QSignalBlocker block(this);
    // An index with no row yields null, which clears the current item.
    setCurrentItem(topLevelItem(index));
}

} // namespace kx
