// One SQLite connection: open, close, run SQL text and prepare statements.
#pragma once

#include <cstdint>

struct sqlite3;

namespace kx {

class SQLiteStatement;

// Result codes and open flags of the SQLite library that the store relies on by value.
inline constexpr int kSqliteOk = 0;
inline constexpr int kSqliteMisuse = 21;
inline constexpr int kSqliteRow = 100;
inline constexpr int kSqliteDone = 101;
inline constexpr int kOpenExisting = 0x10002; // READWRITE | FULLMUTEX
inline constexpr int kOpenOrCreate = 0x10006; // READWRITE | CREATE | FULLMUTEX

class SQLiteDB
{
public:
    SQLiteDB() = default;
    virtual ~SQLiteDB();
    SQLiteDB(const SQLiteDB&) = delete;
    SQLiteDB& operator=(const SQLiteDB&) = delete;

    // Closes any current connection, then opens utf8Path with flags; false leaves no connection.
    bool Open(const char* utf8Path, int flags);
    bool Close();
    bool IsOpen() const { return m_handle != nullptr; }
    int Exec(const char* sql);
    // Compiles sql into statement (finalizing what it held); a negative length reads up to the
    // terminating zero.
    int Prepare(SQLiteStatement& statement, const char* sql, int length = -1);
    // -1 without a connection.
    std::int64_t LastInsertRowId() const;
    // True when the open file refuses writes (opened read-only by the library).
    bool IsReadOnly() const;
    // The library's own words for the last failure on this connection ("" without one).
    const char* ErrorMessage() const;
    sqlite3* Handle() const { return m_handle; }

private:
    sqlite3* m_handle = nullptr;
};

} // namespace kx
