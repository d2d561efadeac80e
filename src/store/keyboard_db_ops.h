// The lock and the statement patterns shared by the table operations of KeyboardDB.
#pragma once

#include "store/keyboard_db.h"
#include "store/record_rows.h"
#include "store/sqlite_auto_transaction.h"
#include "store/sqlite_statement.h"

namespace kx {

// Holds the database lock; on release it tells the failure handler, outside the lock, about a
// problem that showed while it was held.
class KeyboardDB::Lock
{
public:
    explicit Lock(KeyboardDB& db) : m_db(db), m_guard(db.m_mutex) { ++m_db.m_lockDepth; }
    ~Lock()
    {
        std::optional<StoreFailure> notice;
        FailureHandler handler;
        // Only the outermost hold tells: an inner one still has its caller's lock around it.
        const bool outermost = --m_db.m_lockDepth == 0;
        if (outermost && m_db.m_notice && m_db.m_failureHandler) {
            notice = std::move(m_db.m_notice);
            m_db.m_notice.reset();
            m_db.m_noticeGiven = true;
            handler = m_db.m_failureHandler;
        }
        m_guard.unlock();
        if (notice)
            handler(*notice);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    KeyboardDB& m_db;
    std::unique_lock<std::recursive_mutex> m_guard;
};

template <class Record> bool KeyboardDB::ReadOne(const char* sql, const SqlValues& values, Record& record)
{
    SQLiteStatement statement;
    Prepare(statement, sql, values);
    if (Step(statement) != kSqliteRow)
        return false;
    ReadRow(statement, record);
    return true;
}

template <class Record>
int KeyboardDB::ReadList(const char* sql, const SqlValues& values, std::vector<Record>& list)
{
    list.clear();
    SQLiteStatement statement;
    Prepare(statement, sql, values);
    while (Step(statement) == kSqliteRow) {
        Record record;
        ReadRow(statement, record);
        list.push_back(std::move(record));
    }
    return static_cast<int>(list.size());
}

// One transaction for the whole list; a record that fails is skipped, the others are kept.
// Inside RunTransaction the list joins the transaction that is open already.
template <class Record, class ToValues>
bool KeyboardDB::BulkWrite(const char* sql, const std::vector<Record>& list, ToValues toValues)
{
    const bool joined = m_transactionDepth > 0;
    SQLiteAutoTransaction transaction(m_db);
    bool allWritten = joined || transaction.Begin();
    if (!allWritten)
        NoteFailure(transaction.LastResult());
    SQLiteStatement statement;
    for (const Record& record : list) {
        // The statement is compiled once and rewound for each record.
        if (statement.IsPrepared() && statement.Reset() == kSqliteOk)
            Bind(statement, toValues(record));
        else
            Prepare(statement, sql, toValues(record));
        const int rc = Step(statement);
        if (rc != kSqliteOk && rc != kSqliteRow && rc != kSqliteDone)
            allWritten = false;
    }
    statement.Finalize();
    if (!joined && !transaction.Commit()) {
        NoteFailure(transaction.LastResult());
        allWritten = false;
    }
    return allWritten;
}

} // namespace kx
