// Helpers for store tests: a database in a temporary folder and a second, raw look at its file.
#include "store_test_util.h"

#include <sqlite3.h>

namespace kx::test {

RawFile::RawFile(const QString& path)
{
    // The file is opened read-write without create, so a missing file gives no handle instead of a
    // new empty database. SQLite can return a handle even when the open fails, so that handle is
    // closed and nulled.
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(m_handle);
        m_handle = nullptr;
    }
}

RawFile::~RawFile()
{
    // sqlite3_close on a null handle does nothing, so a failed open needs no extra check here.
    sqlite3_close(m_handle);
}

QStringList RawFile::Rows(const char* sql) const
{
    QStringList rows;
    sqlite3_stmt* statement = nullptr;
    // A prepare error comes back as a single "error: ..." row, so a test that compares rows shows
    // the message.
    if (sqlite3_prepare_v2(m_handle, sql, -1, &statement, nullptr) != SQLITE_OK)
        return {QStringLiteral("error: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_handle)))};
    // The loop stops at the first result that is not a row, whether done or an error. Each row's
    // columns are joined with '|', and NULL columns become null strings that join as empty.
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList columns;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
            columns << (text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, i)) : QString());
        }
        rows << columns.join(u'|');
    }
    sqlite3_finalize(statement);
    return rows;
}

QString RawFile::Value(const char* sql) const
{
    const QStringList rows = Rows(sql);
    // Gives the first row, or a null string when there are no rows.
    return rows.isEmpty() ? QString() : rows.first();
}

int RawFile::Exec(const char* sql) const
{
    // Returns the SQLite result code only; no error message is kept.
    return sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr);
}

} // namespace kx::test
