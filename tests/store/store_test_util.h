// Helpers for store tests: a database in a temporary folder and a second, raw look at its file.
#pragma once

#include "store/keyboard_db.h"
#include "support/temp_folder.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

struct sqlite3;

namespace kx::test {

inline const QString kModelName = QStringLiteral("KELVARONIX-VX20-ULTRA");

// Opens the file itself, apart from KeyboardDB, to check what really is stored.
class RawFile
{
public:
    explicit RawFile(const QString& path);
    ~RawFile();
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;
    bool IsOpen() const { return m_handle != nullptr; }
    // Every row as its columns joined by "|", rows in the order the query returns them.
    QStringList Rows(const char* sql) const;
    QString Value(const char* sql) const;
    int Exec(const char* sql) const;

private:
    sqlite3* m_handle = nullptr;
};

// A KeyboardDB with the first model's file open in a fresh temporary folder.
class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.IsValid());
        ASSERT_TRUE(m_db.OpenModelDatabase(m_folder.Path(), kModelName));
    }
    QString FilePath() const { return KeyboardDB::ModelDatabasePath(m_folder.Path(), kModelName); }

    TempFolder m_folder;
    KeyboardDB m_db;
};

} // namespace kx::test
