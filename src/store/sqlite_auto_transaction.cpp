// A transaction on a SQLiteDB that ends by itself when it goes out of scope.
#include "store/sqlite_auto_transaction.h"

#include "store/sqlite_db.h"

#include <sqlite3.h>

namespace kx {

SQLiteAutoTransaction::~SQLiteAutoTransaction()
{
    if (m_active && m_db.IsOpen())
        Commit();
}

bool SQLiteAutoTransaction::Begin()
{
    if (m_active)
        return false;
    m_active = true;
    m_lastResult = SQLITE_MISUSE;
    if (!m_db.IsOpen())
        return false;
    m_lastResult = m_db.Exec("BEGIN");
    return m_lastResult == SQLITE_OK;
}

bool SQLiteAutoTransaction::Commit()
{
    if (!m_active)
        return false;
    m_active = false;
    m_lastResult = SQLITE_MISUSE;
    if (!m_db.IsOpen())
        return false;
    m_lastResult = m_db.Exec("END");
    if (m_lastResult == SQLITE_OK)
        return true;
    // A commit the file refused (full disk, read-only file) must not leave the connection
    // inside a transaction: every later write would silently join it and be lost at close.
    if (sqlite3_get_autocommit(m_db.Handle()) == 0)
        m_db.Exec("ROLLBACK");
    return false;
}

} // namespace kx
