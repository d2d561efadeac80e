// One SQLite connection: open, close, run SQL text and prepare statements.
#include "store/sqlite_db.h"

#include "store/sqlite_statement.h"

#include <sqlite3.h>

// The header repeats these library values so that callers need not include sqlite3.h; these checks
// stop the build if the two ever differ.
static_assert(SQLITE_OK == kx::kSqliteOk && SQLITE_MISUSE == kx::kSqliteMisuse);
static_assert(SQLITE_ROW == kx::kSqliteRow && SQLITE_DONE == kx::kSqliteDone);
static_assert((SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX) == kx::kOpenExisting);
static_assert((SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX) == kx::kOpenOrCreate);

namespace kx {

namespace {
// Writes are not synced to disk: the settings are small and rewritten often.
constexpr const char* kSynchronousOff = "PRAGMA synchronous = OFF; ";
} // namespace

SQLiteDB::~SQLiteDB()
{
    if (m_handle == nullptr)
        return;
    // Interrupting first makes any statement still running on this connection in another thread
    // stop at its next check before the connection is released.
    sqlite3_interrupt(m_handle);
    // close_v2 also releases a connection that still has statements, so nothing leaks at exit.
    sqlite3_close_v2(m_handle);
    m_handle = nullptr;
}

bool SQLiteDB::Open(const char* utf8Path, int flags)
{
    if (m_handle != nullptr) {
        sqlite3_interrupt(m_handle);
        Close();
    }
    if (utf8Path == nullptr)
        return false;
    sqlite3* handle = nullptr;
    // The library usually hands back a handle even when opening fails, so that it can carry the
    // error. It is closed here, and m_handle stays null on that path.
    if (sqlite3_open_v2(utf8Path, &handle, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return false;
    }
    m_handle = handle;
    Exec(kSynchronousOff);
    return true;
}

bool SQLiteDB::Close()
{
    if (m_handle == nullptr)
        return true;
    // The library returns SQLITE_BUSY while statements on the connection are still unfinalized;
    // the handle is then kept and false is returned.
    if (sqlite3_close(m_handle) != SQLITE_OK)
        return false;
    m_handle = nullptr;
    return true;
}

int SQLiteDB::Exec(const char* sql)
{
    if (m_handle == nullptr || sql == nullptr)
        return SQLITE_MISUSE;
    return sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr);
}

int SQLiteDB::Prepare(SQLiteStatement& statement, const char* sql, int length)
{
    // The statement is finalized before the checks, so after any failure it is unprepared rather
    // than still holding the old SQL.
    statement.Finalize();
    if (m_handle == nullptr || sql == nullptr)
        return SQLITE_MISUSE;
    sqlite3_stmt* handle = nullptr;
    const int rc = sqlite3_prepare_v2(m_handle, sql, length, &handle, nullptr);
    // On a compile error, or on SQL with nothing to run, the library gives a null handle, so the
    // statement stays unprepared while rc tells which case it was.
    statement.Adopt(handle);
    return rc;
}

std::int64_t SQLiteDB::LastInsertRowId() const
{
    if (m_handle == nullptr)
        return -1;
    return sqlite3_last_insert_rowid(m_handle);
}

bool SQLiteDB::IsReadOnly() const
{
    // The library returns -1 when "main" names no attached database, which also counts as writable
    // here.
    return m_handle != nullptr && sqlite3_db_readonly(m_handle, "main") == 1;
}

const char* SQLiteDB::ErrorMessage() const
{
    return m_handle == nullptr ? "" : sqlite3_errmsg(m_handle);
}

} // namespace kx
