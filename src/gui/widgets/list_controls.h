// List kinds: "MListBox", "MListBoxEx" (with a second column) and "CRecordList" (rows of fields).
#pragma once

#include "gui/widgets/m_control.h"

#include <QListWidget>
#include <QTreeWidget>

namespace kx {

// A list of texts with int data. A click on an item notifies code 2 with its index, a double
// click code 3; SetCurSel from the program does not notify.
class MListBox : public QListWidget, public MControlFont
{
    Q_OBJECT

public:
    MListBox(int id, QWidget* parent);

    int AddString(const QString& text, int data = 0);
    bool InsertString(int index, const QString& text, int data = 0);
    bool DeleteString(int index);
    QString GetText(int index) const;
    bool SetText(int index, const QString& text);
    int GetItemData(int index) const;
    int GetCount() const { return count(); }
    int GetCurSel() const { return currentRow(); }
    void SetCurSel(int index);
    void ResetContent();
};

// A list whose rows carry a second, right-aligned text (a value beside a name).
class MListBoxEx : public MListBox
{
    Q_OBJECT

public:
    MListBoxEx(int id, QWidget* parent);
    int AddString2(const QString& text, const QString& value, int data = 0);
};

// Rows of fields under column headers. Selecting a row notifies code 2 with its index.
class CRecordList : public QTreeWidget, public MControl
{
    Q_OBJECT

public:
    CRecordList(int id, QWidget* parent);

    void SetColumns(const QStringList& headers);
    int AddRecord(const QStringList& fields, int data = 0);
    bool SetRecord(int index, const QStringList& fields);
    bool DeleteRecord(int index);
    QStringList GetRecord(int index) const;
    int GetRecordData(int index) const;
    int GetCount() const { return topLevelItemCount(); }
    int GetCurSel() const;
    void SetCurSel(int index);
    void ResetContent() { clear(); }
};

} // namespace kx
