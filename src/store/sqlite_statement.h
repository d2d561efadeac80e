// One prepared SQLite statement: bind, step and read columns.
#pragma once

#include <QString>

struct sqlite3_stmt;

namespace kx {

class SQLiteStatement
{
public:
    SQLiteStatement() = default;
    virtual ~SQLiteStatement();
    SQLiteStatement(const SQLiteStatement&) = delete;
    SQLiteStatement& operator=(const SQLiteStatement&) = delete;

    bool IsPrepared() const { return m_handle != nullptr; }
    // Set once a step reported that the statement has run to completion.
    bool IsDone() const { return m_done; }

    // Parameters are 1-based; both return a SQLite result code (21 when nothing is prepared).
    int BindInt(int index, int value);
    // The text is stored as UTF-8 without a terminating zero; the library keeps its own copy,
    // so the caller's string may go away before the step.
    int BindText(int index, const QString& text);
    int Step();
    // Rewinds the statement for the next set of parameters and clears the old ones.
    int Reset();
    // Columns are 0-based; a column the row does not have reads as 0 or "".
    int ColumnCount() const;
    int ColumnInt(int index) const;
    QString ColumnText(int index) const;

    void Finalize();
    // Takes ownership of a freshly compiled handle (used by SQLiteDB::Prepare).
    void Adopt(sqlite3_stmt* handle);

private:
    sqlite3_stmt* m_handle = nullptr;
    bool m_done = false;
};

} // namespace kx
