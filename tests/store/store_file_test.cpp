// The settings file: where it lives, what a new one holds, reopening, switching, deleting, resetting.
#include "store/default_config.h"
#include "store_test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <utility>

namespace kx::test {
namespace {

// Column name and declared type of every table, in order; the first is always the id.
const std::pair<const char*, const char*> kExpectedTables[] = {
    {"t_config_data", "config_id INTEGER,profile INTEGER,key TEXT,value TEXT"},
    {"t_profile_data", "profile INTEGER,type INTEGER,name TEXT,status INTEGER"},
    {"t_key_macro_data",
     "key_id INTEGER,profile INTEGER,fn_layer INTEGER,key_code INTEGER,macro_type INTEGER,"
     "macro_value INTEGER,macro_value2 INTEGER,macro_value3 INTEGER,macro_desc TEXT"},
    {"t_key_perf_data",
     "perf_id INTEGER,profile INTEGER,key_code INTEGER,switch_type INTEGER,key_mode INTEGER,"
     "key_actuation INTEGER,rt_press INTEGER,rt_release INTEGER,deadzone_state INTEGER,"
     "press_deadzone INTEGER,release_deadzone INTEGER"},
    {"t_key_otherdata", "macro_value INTEGER,macro_desc TEXT,param TEXT,type INTEGER"},
    {"t_magnetic_key_data", "macro_id INTEGER,profile INTEGER,name TEXT,key_value INTEGER,fn_layer INTEGER,"
                            "macro_type INTEGER,key1_value INTEGER,key2_value INTEGER,key1_name TEXT,"
                            "key2_name TEXT,reserved INTEGER"},
    {"t_key_item_data", "keyitem_id INTEGER,macro_id INTEGER,trigger_state1 INTEGER,trigger_state2 INTEGER,"
                        "trigger_state3 INTEGER,trigger_state4 INTEGER,key_value INTEGER,key_name TEXT"},
    {"t_macro_data", "macro_id INTEGER,play_times INTEGER,delay_type INTEGER,delay_time INTEGER,"
                     "link_count INTEGER,name TEXT"},
    {"t_macrorecord", "record_id INTEGER,macro_id INTEGER,type INTEGER,record_index INTEGER,desc TEXT,"
                      "value INTEGER,delay_time INTEGER"},
    {"t_light_data",
     "light_id INTEGER,profile INTEGER,name TEXT,mode INTEGER,brightness INTEGER,speed INTEGER,"
     "direction INTEGER,colorful INTEGER,colorindex INTEGER,color_value INTEGER,"
     "config_func INTEGER,reserved INTEGER,status INTEGER"},
    {"t_userlight_data", "userlight_id INTEGER,profile INTEGER,name TEXT,speed INTEGER,brightness INTEGER,"
                         "status INTEGER"},
    {"t_userlightrgb_data", "userlightrgb_id INTEGER,profile INTEGER,userlight_id INTEGER,key_code INTEGER,"
                            "key_rgb INTEGER"},
    {"t_customlight_data",
     "customlight_id INTEGER,profile INTEGER,name TEXT,speed INTEGER,brightness INTEGER,"
     "status INTEGER"},
    {"t_customrgb_data", "customrgb_id INTEGER,customlight_id INTEGER,keycode INTEGER,rgbvalue INTEGER,"
                         "light_mode INTEGER,colortype INTEGER,light_type INTEGER"},
    {"t_musiclayer_data", "layer_id INTEGER,profile INTEGER,name TEXT,deviceindex INTEGER,foremode INTEGER,"
                          "fore_amplitude INTEGER,backmode INTEGER,backb_right INTEGER,sel INTEGER"},
    {"t_ledlayer_data", "led_id INTEGER,profile INTEGER,type INTEGER,name TEXT,frame_size INTEGER,"
                        "file_dir TEXT,first_file TEXT"},
    {"t_ledframe_data", "frame_id INTEGER,led_id INTEGER,name TEXT,delay_time INTEGER,frame_index INTEGER,"
                        "file_name TEXT"},
};

// Every index the store creates, as "name|table" and sorted by name, the same form the index query
// below returns. The LED layer and LED frame tables have no entry.
const QStringList kExpectedIndexes = {
    "customlightindex|t_customlight_data",
    "customrgbindex|t_customrgb_data",
    "key_itemindex|t_key_item_data",
    "keyindex|t_key_macro_data",
    "keyperfindex|t_key_perf_data",
    "lightindex|t_light_data",
    "macroidindex|t_macro_data",
    "macrorecordindex|t_macrorecord",
    "magnetic_keyindex|t_magnetic_key_data",
    "musiclayerindex|t_musiclayer_data",
    "otheridindex|t_key_otherdata",
    "profileindex|t_profile_data",
    "userlightindex|t_userlight_data",
    "userlightrgbindex|t_userlightrgb_data",
};

// The rows of profile 0 in a new file, in the order they are written. Kept here word for word
// rather than taken from the program's own table, so that a wrong or missing default shows.
const std::pair<const char*, const char*> kDefaultRows[] = {
    {"version", "1.0.1"},
    {"keyboard_layout", "1"},
    {"fn_layer", "0"},
    {"fn_switch", "0"},
    {"lightmode", "1"},
    {"sleep_time", "2"},
    {"key_respondtime", "2"},
    {"sleep_light", "0"},
    {"userlight", "0"},
    {"customlight", "0"},
    {"customlight_run", "0"},
    {"enable_light", "1"},
    {"enable_music", "0"},
    {"gamemode", "0"},
    {"disable_alttab", "0"},
    {"disable_altf4", "0"},
    {"disable_win", "0"},
    {"default_color1", "8331093"},
    {"default_color2", "4114939"},
    {"default_color3", "65280"},
    {"default_color4", "16776960"},
    {"default_color5", "255"},
    {"default_color6", "14237951"},
    {"default_color7", "14237951"},
    {"default_color8", "16777215"},
    {"perf_rapidtrigger_mode", "1"},
    {"perf_sensitivity_mode", "1"},
    {"perf_continuerapidtrigger_mode", "0"},
    {"global_key_actuation", "75"},
    {"global_sensitivity_pos", "5"},
    {"global_rt1_pos", "5"},
    {"global_rt2_pos", "5"},
    {"tick_rate", "0"},
    {"debounce_level", "0"},
    {"reporte_rate", "1"},
    {"perf_tachyon_mode", "0"},
    {"perf_bottomrapidtrigger_mode", "0"},
    {"dead_zone", "0"},
    {"dead_zone_topvalue", "0"},
    {"dead_zone_bottomvalue", "10"},
    {"actuation_check", "0"},
    {"debug_mode", "0"},
    {"switch_type", "3"},
    {"key_profile_preset", "0"},
};

using StoreFile = StoreTest;

TEST_F(StoreFile, LivesInTheDbFolderNamedAfterTheModel)
{
    // The file is <folder>/db/<model>_datav4.db, and the store reports that same path once open.
    EXPECT_EQ(FilePath(), m_folder.Path() + QStringLiteral("/db/KELVARONIX-VX20-ULTRA_datav4.db"));
    EXPECT_EQ(m_db.Path(), FilePath());
    EXPECT_TRUE(QFileInfo::exists(FilePath()));
    EXPECT_TRUE(m_db.IsOpen());
}

TEST_F(StoreFile, NewFileHasEveryTableColumnAndIndex)
{
    RawFile raw(FilePath());
    ASSERT_TRUE(raw.IsOpen());
    // sqlite_sequence is skipped because SQLite creates it for AUTOINCREMENT tables; 17 is the
    // number of entries in kExpectedTables.
    const QStringList tables =
        raw.Rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'");
    EXPECT_EQ(tables.size(), 17);
    for (const auto& [table, columns] : kExpectedTables) {
        SCOPED_TRACE(table);
        const QString query = QStringLiteral("SELECT group_concat(name || ' ' || type, ',') FROM "
                                             "(SELECT * FROM pragma_table_info('%1') ORDER BY cid)")
                                  .arg(QLatin1String(table));
        EXPECT_EQ(raw.Value(query.toUtf8().constData()), QLatin1String(columns));
        // Ids count up and are never handed out twice.
        const QString sql =
            QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'").arg(QLatin1String(table));
        // The table's CREATE statement is searched as text, so the declaration must carry
        // AUTOINCREMENT on its primary key.
        EXPECT_TRUE(raw.Value(sql.toUtf8().constData())
                        .contains(QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")));
    }
    // Automatic indexes named sqlite_% are left out, so only the indexes the store creates are
    // compared.
    EXPECT_EQ(raw.Rows("SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE "
                       "'sqlite_%' ORDER BY name"),
              kExpectedIndexes);
}

TEST_F(StoreFile, NewFileHasTheDefaultConfigurationOfProfileZeroOnly)
{
    // Each default row is expected as "0|key|value", matching how RawFile::Rows joins columns, and
    // in config_id order, which is the order the rows were written.
    QStringList expected;
    for (const auto& [key, value] : kDefaultRows)
        expected << QStringLiteral("0|%1|%2").arg(QLatin1String(key), QLatin1String(value));
    RawFile raw(FilePath());
    EXPECT_EQ(raw.Rows("SELECT profile, key, value FROM t_config_data ORDER BY config_id"), expected);
    // No profile rows exist yet, so the listing gives 0 and the active profile reads as 0.
    EXPECT_EQ(raw.Value("SELECT count(*) FROM t_profile_data"), QStringLiteral("0"));
    std::vector<ProfileRecord> profiles;
    EXPECT_EQ(m_db.ListProfiles(profiles), 0);
    EXPECT_EQ(m_db.GetActiveProfile(), 0);
}

TEST_F(StoreFile, SameModelAgainKeepsTheConnection)
{
    // tick_rate 2 differs from its default of 0, so reading 2 back below shows the value came from
    // the kept connection.
    ASSERT_TRUE(m_db.SetConfig(0, QStringLiteral("tick_rate"), 2));
    // Put a different file in the place of the open one: a reopen would now read garbage.
    const QString replacement = m_folder.WriteFile(QStringLiteral("garbage.db"), QByteArray(8192, 'x'));
    ASSERT_TRUE(QFile::remove(FilePath()));
    ASSERT_TRUE(QFile::rename(replacement, FilePath()));

    // Opening the same model again returns true without reopening, so the old connection still
    // sees 2.
    EXPECT_TRUE(m_db.OpenModelDatabase(m_folder.Path(), kModelName));
    EXPECT_EQ(m_db.GetConfigNumber(0, QStringLiteral("tick_rate")), 2);
}

TEST_F(StoreFile, AnotherModelNeverWritesIntoTheOpenFile)
{
    const QString otherName = QStringLiteral("KELVARONIX-VX28");
    // Even when the caller forgot to close the first model's file.
    ASSERT_TRUE(m_db.OpenModelDatabase(m_folder.Path(), otherName));
    // Opening another model switches the store's path to that model's file.
    EXPECT_EQ(m_db.Path(), KeyboardDB::ModelDatabasePath(m_folder.Path(), otherName));
    ASSERT_TRUE(m_db.SetConfig(0, QStringLiteral("reporte_rate"), 4));

    RawFile first(FilePath());
    RawFile second(KeyboardDB::ModelDatabasePath(m_folder.Path(), otherName));
    const char* query = "SELECT value FROM t_config_data WHERE profile = 0 AND key = 'reporte_rate'";
    // The first file keeps the default 1, and only the second file holds the written 4.
    EXPECT_EQ(first.Value(query), QStringLiteral("1"));
    EXPECT_EQ(second.Value(query), QStringLiteral("4"));
}

TEST_F(StoreFile, ClosedFileIsReopenedWithItsData)
{
    // Data written before the close is read back after the reopen.
    const int id = m_db.AddProfile({0, 1, QStringLiteral("Profile 1"), 0});
    m_db.CloseDatabase();
    EXPECT_FALSE(m_db.IsOpen());
    ASSERT_TRUE(m_db.OpenModelDatabase(m_folder.Path(), kModelName));
    QString name;
    EXPECT_TRUE(m_db.GetProfileName(id, name));
    EXPECT_EQ(name, QStringLiteral("Profile 1"));
    // Existing files are used as they are: the default rows are not added a second time.
    EXPECT_EQ(RawFile(FilePath()).Value("SELECT count(*) FROM t_config_data").toInt(), kDefaultConfigCount);
}

TEST(StoreFileCreate, EmptyFileLeftByAnInterruptedCreationIsCreatedAgain)
{
    TempFolder folder;
    const QString path = KeyboardDB::ModelDatabasePath(folder.Path(), kModelName);
    // A zero-byte file is placed at the model's path before any open.
    ASSERT_FALSE(folder.WriteFile(QStringLiteral("db/KELVARONIX-VX20-ULTRA_datav4.db"), {}).isEmpty());
    KeyboardDB db;
    EXPECT_TRUE(db.OpenModelDatabase(folder.Path(), kModelName));
    // switch_type 3 is a default row, so reading it shows the empty file was filled like a new
    // one. No failure is recorded for it.
    EXPECT_EQ(db.GetConfigNumber(0, QStringLiteral("switch_type")), 3);
    EXPECT_FALSE(db.LastFailure().has_value());
}

TEST(StoreFileCreate, MissingDbFolderIsCreated)
{
    TempFolder folder;
    KeyboardDB db;
    // The db folder does not exist before the open, which must create it as well as the file.
    ASSERT_FALSE(QFileInfo::exists(folder.FilePath(QStringLiteral("db"))));
    EXPECT_TRUE(db.OpenModelDatabase(folder.Path(), kModelName));
    EXPECT_TRUE(QFileInfo::exists(KeyboardDB::ModelDatabasePath(folder.Path(), kModelName)));
}

TEST(StoreFileCreate, NoModelChosenCreatesNothing)
{
    KeyboardDB db;
    // No model has been opened, so there is no path; CreateDatabase fails and nothing is opened.
    EXPECT_FALSE(db.CreateDatabase());
    EXPECT_FALSE(db.IsOpen());
}

TEST_F(StoreFile, DeletingTheOpenFileClosesItFirst)
{
    // Deleting the open model's file closes the connection before removing the file.
    ASSERT_TRUE(m_db.DeleteModelDatabase(m_folder.Path(), kModelName));
    EXPECT_FALSE(QFileInfo::exists(FilePath()));
    EXPECT_FALSE(m_db.IsOpen());
    // No write lands in a file that no longer has a name.
    EXPECT_FALSE(m_db.SetConfig(0, QStringLiteral("tick_rate"), 1));
    // The failed write also does not create the file again.
    EXPECT_FALSE(QFileInfo::exists(FilePath()));
}

TEST_F(StoreFile, ResetGivesAFileIdenticalToANewOne)
{
    // Data goes into several tables: a second profile with its own config, a changed reporte_rate,
    // a macro and a music layer. This gives the reset something to remove.
    const int profile = m_db.AddProfile({0, 1, QStringLiteral("Profile 1"), 0});
    m_db.InsertDefaultConfig(profile);
    m_db.SetConfig(0, QStringLiteral("reporte_rate"), 3);
    m_db.NewMacro(QStringLiteral("M 1"));
    m_db.AddMusicLayer(profile, QStringLiteral("music"), 2);
    // A journal left over from an interrupted write must not be played into the new file.
    m_folder.WriteFile(QStringLiteral("db/KELVARONIX-VX20-ULTRA_datav4.db-journal"), QByteArray(512, '\x5a'));

    // The reset leaves the store open on the new file, with reporte_rate back to its default of 1.
    ASSERT_TRUE(m_db.ResetModelDatabase(m_folder.Path(), kModelName));
    EXPECT_TRUE(m_db.IsOpen());
    EXPECT_EQ(m_db.GetConfigNumber(0, QStringLiteral("reporte_rate")), 1);
    // The connection ends before the file's bytes are read for comparison.
    m_db.CloseDatabase();

    TempFolder fresh;
    {
        // A second store builds a new file in another folder, and that store ends when the block
        // is left.
        KeyboardDB other;
        ASSERT_TRUE(other.OpenModelDatabase(fresh.Path(), kModelName));
    }
    const QByteArray resetBytes = TempFolder::ReadFile(FilePath());
    const QByteArray newBytes = TempFolder::ReadFile(KeyboardDB::ModelDatabasePath(fresh.Path(), kModelName));
    ASSERT_FALSE(newBytes.isEmpty());
    // Byte equality means no earlier data survived the reset in any part of the file.
    EXPECT_EQ(resetBytes, newBytes);
    // The stale journal is gone afterwards.
    EXPECT_FALSE(QFileInfo::exists(FilePath() + QStringLiteral("-journal")));
}

TEST_F(StoreFile, TheOneFactoryResetSequenceAlsoWorksStepByStep)
{
    // tick_rate 5 is set, and then close, delete and open run as separate calls. The reopened file
    // reads the default 0.
    m_db.SetConfig(0, QStringLiteral("tick_rate"), 5);
    m_db.CloseDatabase();
    ASSERT_TRUE(m_db.DeleteModelDatabase(m_folder.Path(), kModelName));
    ASSERT_TRUE(m_db.OpenModelDatabase(m_folder.Path(), kModelName));
    EXPECT_EQ(m_db.GetConfigNumber(0, QStringLiteral("tick_rate")), 0);
}

TEST_F(StoreFile, IdsAreNeverReused)
{
    // Profile ids start at 1. After deleting the newest (2), the next id is 3, not 2, because
    // AUTOINCREMENT never hands out a deleted highest id again.
    const int first = m_db.AddProfile({0, 1, QStringLiteral("a"), 0});
    const int second = m_db.AddProfile({0, 1, QStringLiteral("b"), 0});
    ASSERT_TRUE(m_db.DeleteProfile(second));
    EXPECT_EQ(m_db.AddProfile({0, 1, QStringLiteral("c"), 0}), second + 1);
    EXPECT_EQ(first, 1);

    // Macros follow the same rule: the id after a delete is one more than the deleted one.
    const int macro = m_db.NewMacro(QStringLiteral("M 1"));
    ASSERT_TRUE(m_db.DeleteMacro(macro));
    EXPECT_EQ(m_db.NewMacro(QStringLiteral("M 1")), macro + 1);

    // Macro events keep the same count-up even when all events of a macro are deleted in between.
    const int event = m_db.AddMacroEvent({0, macro + 1, 1, 0, QStringLiteral("A"), 4, 10});
    ASSERT_TRUE(m_db.DeleteMacroEvents(macro + 1));
    EXPECT_EQ(m_db.AddMacroEvent({0, macro + 1, 1, 0, QStringLiteral("A"), 4, 10}), event + 1);
}

TEST_F(StoreFile, NonAsciiTextIsStoredAsUtf8AndReadBackUnchanged)
{
    // Chinese, Japanese with an en dash, a sharp s and an emoji, and Cyrillic cover three text
    // paths: profile name, macro name and config value.
    const QString profileName = QStringLiteral("配置方案 2");
    const QString macroName = QStringLiteral("マクロ – Größe 🎹");
    const QString value = QStringLiteral("значение");
    const int profile = m_db.AddProfile({0, 1, profileName, 0});
    m_db.InsertDefaultConfig(profile);
    ASSERT_TRUE(m_db.SetConfig(profile, QStringLiteral("version"), value));
    const int macro = m_db.NewMacro(macroName);

    QString name;
    ASSERT_TRUE(m_db.GetProfileName(profile, name));
    EXPECT_EQ(name, profileName);
    MacroRecord record;
    ASSERT_TRUE(m_db.GetMacro(macro, record));
    EXPECT_EQ(record.name, macroName);
    QString read;
    ASSERT_TRUE(m_db.GetConfig(profile, QStringLiteral("version"), read));
    EXPECT_EQ(read, value);

    RawFile raw(FilePath());
    // hex() of the stored name matches the upper-case hex of its UTF-8 bytes, so no other encoding
    // was written.
    EXPECT_EQ(raw.Value("SELECT hex(name) FROM t_profile_data"),
              QString::fromLatin1(profileName.toUtf8().toHex().toUpper()));
    // A byte length equal to the UTF-8 size shows no extra terminator was stored.
    EXPECT_EQ(raw.Value("SELECT length(CAST(name AS BLOB)) FROM t_macro_data").toInt(),
              macroName.toUtf8().size());
}

TEST(StoreNoFile, EveryOperationFailsQuietlyWithoutAFile)
{
    // A default-constructed store with no file open.
    KeyboardDB db;
    QString text = QStringLiteral("stale");
    // The output text, set to "stale" beforehand, is cleared even though the read fails.
    EXPECT_FALSE(db.GetConfig(0, QStringLiteral("version"), text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(db.SetConfig(0, QStringLiteral("version"), QStringLiteral("x")));
    // Add calls return 0, meaning no id was assigned.
    EXPECT_EQ(db.AddProfile({0, 1, QStringLiteral("p"), 0}), 0);
    EXPECT_EQ(db.NewMacro(QStringLiteral("m")), 0);
    EXPECT_EQ(db.AddMacro({}), 0);
    EXPECT_EQ(db.AddMacroEvent({}), 0);
    EXPECT_EQ(db.AddMusicLayer(1, QStringLiteral("m"), 1), 0);
    EXPECT_EQ(db.AddLight({}), 0);
    EXPECT_EQ(db.AddAdvancedKey({}), 0);
    EXPECT_EQ(db.AddKeyItem({}), 0);
    EXPECT_FALSE(db.InsertKeyAssignments({KeyAssignmentRecord{}}));
    EXPECT_FALSE(db.UpdateKeyPerf({KeyPerfRecord{}}));
    EXPECT_EQ(db.AddUserLightColours({UserLightColourRecord{}}), 1);
    // Counts and active settings read as 0.
    EXPECT_EQ(db.CountKeyAssignments(1), 0);
    EXPECT_EQ(db.CountAllMacroEvents(), 0);
    EXPECT_EQ(db.GetActiveProfile(), 0);
    EXPECT_EQ(db.GetActiveLightMode(1), 0);
    // The list starts with three entries and must come back empty, so a failed list clears its
    // output.
    std::vector<MacroRecord> macros(3);
    EXPECT_EQ(db.ListMacros(macros), 0);
    EXPECT_TRUE(macros.empty());
    KeyAssignmentRecord key;
    // Lookups and deletes return false.
    EXPECT_FALSE(db.GetKeyAssignment(1, 0, 4, key));
    EXPECT_FALSE(db.DeleteMacro(1));
    EXPECT_FALSE(db.DeleteAdvancedKey(1));
    // Not having chosen a model yet is not a problem to tell the user about.
    EXPECT_FALSE(db.TakeFailureNotice().has_value());
}

} // namespace
} // namespace kx::test
