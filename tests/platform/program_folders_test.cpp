// The data folder keeps the database folder and empties the scratch folder at each start.
#include "platform/program_folders.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(ProgramFolders, PrepareKeepsDatabasesAndEmptiesScratch)
{
    test::TempFolder folder;
    const QString data = folder.FilePath(QStringLiteral("Kelvaronix Files"));
    // The database file must survive the call. The leftover file is nested one folder deeper under
    // edit, so the subfolder has to go too.
    folder.WriteFile(QStringLiteral("Kelvaronix Files/db/VX28_datav4.db"), "keep");
    folder.WriteFile(QStringLiteral("Kelvaronix Files/edit/old/left.tmp"), "drop");

    // After the call, db keeps its contents and edit exists but is empty.
    PrepareDataFolder(data);

    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/db/VX28_datav4.db")));
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/edit")).isDir());
    EXPECT_TRUE(QDir(data + QStringLiteral("/edit")).isEmpty());
}

TEST(ProgramFolders, PrepareCreatesAMissingDataFolder)
{
    test::TempFolder folder;
    // The parent folder "new" does not exist either, so the whole chain must be created.
    const QString data = folder.FilePath(QStringLiteral("new/Kelvaronix Files"));
    PrepareDataFolder(data);
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/db")).isDir());
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/edit")).isDir());
}

TEST(ProgramFolders, DataFolderIsNamedAfterTheProduct)
{
    // Only the ending is compared, so the test holds wherever the base location lies.
    EXPECT_TRUE(DataFolder(QStringLiteral("Kelvaronix")).endsWith(QStringLiteral("/Kelvaronix Files")));
}

} // namespace
} // namespace kx
