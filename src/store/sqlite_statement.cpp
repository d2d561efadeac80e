// One prepared SQLite statement: bind, step and read columns.
#include "store/sqlite_statement.h"

#include <sqlite3.h>

namespace kx {

SQLiteStatement::~SQLiteStatement()
{
    Finalize();
}

void SQLiteStatement::Finalize()
{
    if (m_handle != nullptr)
        sqlite3_finalize(m_handle);
    // Clearing both fields lets the same object be prepared again for new SQL.
    m_handle = nullptr;
    m_done = false;
}

void SQLiteStatement::Adopt(sqlite3_stmt* handle)
{
    Finalize();
    m_handle = handle;
}

int SQLiteStatement::BindInt(int index, int value)
{
    if (m_handle == nullptr)
        return SQLITE_MISUSE;
    return sqlite3_bind_int(m_handle, index, value);
}

int SQLiteStatement::BindText(int index, const QString& text)
{
    if (m_handle == nullptr)
        return SQLITE_MISUSE;
    // Passing utf8.size() keeps text that has embedded zero bytes at its full length instead of
    // cutting it at the first zero.
    const QByteArray utf8 = text.toUtf8();
    return sqlite3_bind_text(m_handle, index, utf8.constData(), static_cast<int>(utf8.size()),
                             SQLITE_TRANSIENT);
}

int SQLiteStatement::Step()
{
    if (m_handle == nullptr)
        return SQLITE_MISUSE;
    const int rc = sqlite3_step(m_handle);
    // Only SQLITE_DONE sets the flag; SQLITE_ROW and errors leave it unchanged, and only Reset or
    // Finalize clear it.
    if (rc == SQLITE_DONE)
        m_done = true;
    return rc;
}

int SQLiteStatement::Reset()
{
    if (m_handle == nullptr)
        return SQLITE_MISUSE;
    m_done = false;
    // Bindings are cleared before rewinding, so any parameter the next run does not bind reads as
    // NULL instead of keeping its old value.
    sqlite3_clear_bindings(m_handle);
    return sqlite3_reset(m_handle);
}

int SQLiteStatement::ColumnCount() const
{
    return m_handle == nullptr ? 0 : sqlite3_column_count(m_handle);
}

int SQLiteStatement::ColumnInt(int index) const
{
    // ColumnCount is 0 without a statement, so this range check also covers an unprepared
    // statement.
    if (index < 0 || index >= ColumnCount())
        return 0;
    return sqlite3_column_int(m_handle, index);
}

QString SQLiteStatement::ColumnText(int index) const
{
    if (index < 0 || index >= ColumnCount())
        return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_handle, index));
    // An SQL NULL column gives a null pointer, which reads as an empty string.
    if (text == nullptr)
        return {};
    // The byte count is taken after the text call, so it measures the UTF-8 form that was just
    // produced.
    return QString::fromUtf8(text, sqlite3_column_bytes(m_handle, index));
}

} // namespace kx
