// The thin SQLite wrapper: behaviour without a connection, text encoding, scoped transactions.
#include "store/sqlite_auto_transaction.h"
#include "store/sqlite_db.h"
#include "store/sqlite_statement.h"
#include "store_test_util.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// These objects are default-constructed and never opened. Each call reports misuse, the row id is
// -1, column reads give 0 or a null string, and a transaction can neither begin nor commit.
TEST(StoreSqliteWrapper, WithoutConnectionEverythingIsMisuse)
{
    SQLiteDB db;
    SQLiteStatement statement;
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(db.Exec("SELECT 1"), kSqliteMisuse);
    EXPECT_EQ(db.Prepare(statement, "SELECT 1"), kSqliteMisuse);
    EXPECT_EQ(db.LastInsertRowId(), -1);
    EXPECT_EQ(statement.BindInt(1, 5), kSqliteMisuse);
    EXPECT_EQ(statement.BindText(1, QStringLiteral("x")), kSqliteMisuse);
    EXPECT_EQ(statement.Step(), kSqliteMisuse);
    EXPECT_EQ(statement.ColumnInt(0), 0);
    EXPECT_TRUE(statement.ColumnText(0).isNull());
    SQLiteAutoTransaction transaction(db);
    EXPECT_FALSE(transaction.Begin());
    EXPECT_FALSE(transaction.Commit());
}

TEST(StoreSqliteWrapper, OpenFailuresLeaveNoConnection)
{
    TempFolder folder;
    SQLiteDB db;
    // Three ways to fail are tried: no path, a missing file when only existing files may be
    // opened, and a folder that does not exist even with create allowed. None may leave a
    // connection open.
    EXPECT_FALSE(db.Open(nullptr, kOpenOrCreate));
    EXPECT_FALSE(db.IsOpen());
    const QByteArray missing = folder.FilePath(QStringLiteral("missing.db")).toUtf8();
    EXPECT_FALSE(db.Open(missing.constData(), kOpenExisting));
    EXPECT_FALSE(db.IsOpen());
    const QByteArray noFolder = folder.FilePath(QStringLiteral("no/such/folder.db")).toUtf8();
    EXPECT_FALSE(db.Open(noFolder.constData(), kOpenOrCreate));
    EXPECT_FALSE(db.IsOpen());
}

TEST(StoreSqliteWrapper, TextIsStoredAsUtf8WithoutTerminator)
{
    TempFolder folder;
    const QString path = folder.FilePath(QStringLiteral("t.db"));
    // The text mixes CJK, an en dash, a sharp s and an emoji outside the BMP, so it exercises
    // multi-byte UTF-8 and UTF-16 surrogate pairs.
    const QString text = QStringLiteral("宏 1 – Größe 🎹");
    {
        SQLiteDB db;
        ASSERT_TRUE(db.Open(path.toUtf8().constData(), kOpenOrCreate));
        ASSERT_EQ(db.Exec("CREATE TABLE t(id INTEGER PRIMARY KEY AUTOINCREMENT, s TEXT)"), kSqliteOk);
        SQLiteStatement statement;
        ASSERT_EQ(db.Prepare(statement, "INSERT INTO t(s) VALUES (?)"), kSqliteOk);
        // The bound string may go away before the step.
        statement.BindText(1, QString(text));
        EXPECT_EQ(statement.Step(), kSqliteDone);
        EXPECT_TRUE(statement.IsDone());
        // The first row in a new AUTOINCREMENT table gets id 1.
        EXPECT_EQ(db.LastInsertRowId(), 1);

        // Preparing again into the same statement object resets its done state.
        ASSERT_EQ(db.Prepare(statement, "SELECT s, id, 7 FROM t"), kSqliteOk);
        EXPECT_FALSE(statement.IsDone());
        ASSERT_EQ(statement.Step(), kSqliteRow);
        EXPECT_EQ(statement.ColumnText(0), text);
        EXPECT_EQ(statement.ColumnInt(1), 1);
        // A column the row does not have reads as nothing rather than as undefined memory.
        EXPECT_EQ(statement.ColumnInt(3), 0);
        EXPECT_TRUE(statement.ColumnText(-1).isEmpty());
    }
    RawFile raw(path);
    // A byte length equal to the UTF-8 size shows no terminating zero was stored, and typeof shows
    // the value was bound as text rather than as a blob.
    EXPECT_EQ(raw.Value("SELECT length(CAST(s AS BLOB)) FROM t").toInt(), text.toUtf8().size());
    EXPECT_EQ(raw.Value("SELECT typeof(s) FROM t"), QStringLiteral("text"));
}

TEST(StoreSqliteWrapper, TransactionEndsWhenItGoesOutOfScope)
{
    TempFolder folder;
    const QString path = folder.FilePath(QStringLiteral("t.db"));
    SQLiteDB db;
    ASSERT_TRUE(db.Open(path.toUtf8().constData(), kOpenOrCreate));
    ASSERT_EQ(db.Exec("CREATE TABLE t(v INTEGER)"), kSqliteOk);
    {
        SQLiteAutoTransaction transaction(db);
        ASSERT_TRUE(transaction.Begin());
        // A second Begin on an active transaction fails rather than nesting.
        EXPECT_FALSE(transaction.Begin());
        EXPECT_EQ(db.Exec("INSERT INTO t VALUES (1)"), kSqliteOk);
    }
    // Visible to another connection: the transaction was committed, not left open.
    RawFile raw(path);
    EXPECT_EQ(raw.Value("SELECT count(*) FROM t"), QStringLiteral("1"));
    // Once the scoped transaction has ended, a new one can begin on the same connection, and after
    // Commit it is no longer active.
    SQLiteAutoTransaction again(db);
    EXPECT_TRUE(again.Begin());
    EXPECT_TRUE(again.Commit());
    EXPECT_FALSE(again.IsActive());
}

} // namespace
} // namespace kx::test
