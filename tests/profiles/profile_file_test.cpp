// Profile files: the exact text of an export, an import of it into another database (new ids,
// re-pointed keys, macros merged), the import as one transaction, and every kind of bad file.
#include "features/keys/key_page_state.h"
#include "features/lighting/light_rows.h"
#include "features/profile_files/profile_file.h"
#include "features/profiles/profile_list.h"
#include "features/profiles/profile_manager.h"
#include "keys/key_page_fakes.h"
#include "profile_fakes.h"
#include "store/keyboard_db.h"
#include "support/temp_folder.h"

#include <QFile>
#include <cctype>
#include <gtest/gtest.h>

namespace kx {
namespace {

constexpr int kA = 0x04, kB = 0x05, kD = 0x07, kS = 0x16, kW = 0x1A;
const QString kName = QStringLiteral("Läufer <WASD> & \"Ω\" 'q' 配置 設定");

KeyAssignmentRecord Key(int layer, int code, int type, int value, int value2, int value3, const QString& desc)
{
    KeyAssignmentRecord r;
    r.profile = 1;
    r.fnLayer = layer;
    r.keyCode = code;
    r.macroType = type;
    r.macroValue = value;
    r.macroValue2 = value2;
    r.macroValue3 = value3;
    r.macroDesc = desc;
    return r;
}

KeyPerfRecord Perf(int code, int actuation, int press, int release)
{
    KeyPerfRecord r;
    r.profile = 1;
    r.keyCode = code;
    r.switchType = 3;
    r.keyActuation = actuation;
    r.rtPress = press;
    r.rtRelease = release;
    r.deadzoneState = 1;
    r.pressDeadzone = 10;
    r.releaseDeadzone = 20;
    return r;
}

LightRecord Light(int mode, int brightness, int colour, int status)
{
    LightRecord r;
    r.profile = 1;
    r.name = QStringLiteral("mode %1").arg(mode);
    r.mode = mode;
    r.brightness = brightness;
    r.speed = 2;
    r.colorful = 1;
    r.colorValue = colour;
    r.status = status;
    return r;
}

// Profile 1 of a small database: keys on two layers (a remap, a combination, a media key, a
// macro-bound key, a DKS key and an SOCD pair), the two advanced keys, two macros, performance
// rows, three light rows (one of mode 255, which files leave out) and three key colours.
void FillFixture(KeyboardDB& db)
{
    ProfileRecord profile;
    profile.type = 1;
    profile.name = QStringLiteral("Profile 1");
    ASSERT_EQ(db.AddProfile(profile), 1);

    ASSERT_EQ(db.NewMacro(QStringLiteral("M 1")), 1);
    MacroRecord burst;
    burst.playTimes = 3;
    burst.delayType = 3;
    burst.delayTime = 25;
    burst.name = QStringLiteral("Burst <&>");
    ASSERT_EQ(db.AddMacro(burst), 2);
    db.AddMacroEvents({{0, 2, 2, 0, QStringLiteral("A"), 65, 10}, {0, 2, 3, 1, QStringLiteral("A"), 65, 0}});

    AdvancedKeyRecord dks;
    dks.profile = 1;
    dks.name = QStringLiteral("dks");
    dks.keyValue = kS;
    dks.macroType = 14;
    dks.key1Value = 0x140F;
    dks.key2Value = 0x231E;
    dks.key1Name = QStringLiteral("A+B+C+D");
    dks.reserved = kS;
    ASSERT_EQ(db.AddAdvancedKey(dks), 1);
    const int masks[] = {0x000F, 0x00F0, 0x0F00, 0xF000};
    const char* names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i)
        db.AddKeyItem({0, 1, masks[i], 0, 0, 0, kA + i, QLatin1String(names[i])});
    AdvancedKeyRecord socd;
    socd.profile = 1;
    socd.keyValue = kW | (kD << 16);
    socd.macroType = 18;
    socd.key1Value = 0x11;
    socd.key2Value = 20 | (20 << 16);
    socd.reserved = 75;
    ASSERT_EQ(db.AddAdvancedKey(socd), 2);

    db.InsertKeyAssignments({Key(0, kA, 2, kB, 0, 0, QStringLiteral("B")),
                             Key(0, kB, 2, 0x06, 0x01, 0, QStringLiteral("Ctrl+C")),
                             Key(0, kS, 14, 1, 0, 0, QStringLiteral("DKS")),
                             Key(0, kW, 18, 2, socd.keyValue, kD, QStringLiteral("SOCD")),
                             Key(0, kD, 18, 2, socd.keyValue, kW, QStringLiteral("SOCD")),
                             Key(1, kA, 4, 0xE9, 0, 0, QStringLiteral("Vol+")),
                             Key(1, kD, 3, 2, 0, 0, QStringLiteral("M2\n(2)"))});
    db.InsertKeyPerf({Perf(kA, 150, 30, 40), Perf(kD, 60, 5, 5)});
    db.AddLight(Light(1, 4, 0x0000FF, 1));
    db.AddLight(Light(5, 2, 0x00FF00, 0));
    db.AddLight(Light(255, 0, 0, 0));
    db.AddUserLightColours({{0, 1, 1, kA, 255}, {0, 1, 1, kB, 0xFF00}, {0, 1, 1, kD, 0x563412}});
}

// The fixture's file, written out by hand.
const char* const kExpectedLines[] = {
    R"(<?xml version="1.0" encoding="UTF-8"?>)",
    R"(<profile>)",
    R"(<info name="Läufer &lt;WASD&gt; &amp; &quot;Ω&quot; &apos;q&apos; 配置 設定">)",
    R"(<adv_keys>)",
    R"(<adv_item macro_id="1" profile="1" fn_layer="0" macro_type="14" key1_value="5135" key2_value="8990" key1_name="A+B+C+D" key2_name="" reserved="22">)",
    R"(<dks_keys>)",
    R"(<dks_item keyitem_id="1" macro_id="1" state="15" key_value="4" key_name="A"/>)",
    R"(<dks_item keyitem_id="2" macro_id="1" state="240" key_value="5" key_name="B"/>)",
    R"(<dks_item keyitem_id="3" macro_id="1" state="3840" key_value="6" key_name="C"/>)",
    R"(<dks_item keyitem_id="4" macro_id="1" state="61440" key_value="7" key_name="D"/>)",
    R"(</dks_keys>)",
    R"(</adv_item>)",
    R"(<adv_item macro_id="2" profile="1" fn_layer="0" macro_type="18" key1_value="17" key2_value="1310740" key1_name="" key2_name="" reserved="75"/>)",
    R"(</adv_keys>)",
    R"(<macro_info>)",
    R"(<macro_item macro_id="1" name="M 1" times="1" type="1" delaytime="0"/>)",
    R"(<macro_item macro_id="2" name="Burst &lt;&amp;&gt;" times="3" type="3" delaytime="25">)",
    R"(<record_item>)",
    R"(<item desc="A" type="2" value="65" delay_time="10"/>)",
    R"(<item desc="A" type="3" value="65" delay_time="0"/>)",
    R"(</record_item>)",
    R"(</macro_item>)",
    R"(</macro_info>)",
    R"(<key_info>)",
    R"(<item fn_layer="0" key_code="4" layout_desc="4" macro_type="2" macro_value="5" macro_value2="0" macro_value3="0" macro_desc="B"/>)",
    R"(<item fn_layer="0" key_code="5" layout_desc="5" macro_type="2" macro_value="6" macro_value2="1" macro_value3="0" macro_desc="Ctrl+C"/>)",
    R"(<item fn_layer="0" key_code="22" layout_desc="22" macro_type="14" macro_value="1" macro_value2="0" macro_value3="0" macro_desc="DKS"/>)",
    R"(<item fn_layer="0" key_code="26" layout_desc="26" macro_type="18" macro_value="2" macro_value2="458778" macro_value3="7" macro_desc="SOCD"/>)",
    R"(<item fn_layer="0" key_code="7" layout_desc="7" macro_type="18" macro_value="2" macro_value2="458778" macro_value3="26" macro_desc="SOCD"/>)",
    R"(<item fn_layer="1" key_code="4" layout_desc="4" macro_type="4" macro_value="233" macro_value2="0" macro_value3="0" macro_desc="Vol+"/>)",
    "<item fn_layer=\"1\" key_code=\"7\" layout_desc=\"7\" macro_type=\"3\" macro_value=\"2\" macro_value2=\"0\" macro_value3=\"0\" macro_desc=\"M2\n(2)\"/>",
    R"(</key_info>)",
    R"(<perf_info>)",
    R"(<item key_code="4" switch_type="3" key_mode="0" key_actuation="150" rt_press="30" rt_release="40" deadzone_state="1" press_deadzone="10" release_deadzone="20"/>)",
    R"(<item key_code="7" switch_type="3" key_mode="0" key_actuation="60" rt_press="5" rt_release="5" deadzone_state="1" press_deadzone="10" release_deadzone="20"/>)",
    R"(</perf_info>)",
    R"(<light_mode>)",
    R"(<item mode="1" brightness="4" speed="2" direction="0" colorful="1" colorindex="0" color_value="255" status="1"/>)",
    R"(<item mode="5" brightness="2" speed="2" direction="0" colorful="1" colorindex="0" color_value="65280" status="0"/>)",
    R"(</light_mode>)",
    R"(<key_light>)",
    R"(<item key_name="A" key_code="4" key_rgb="#FF0000"/>)",
    R"(<item key_name="B" key_code="5" key_rgb="#00FF00"/>)",
    R"(<item key_name="D" key_code="7" key_rgb="#123456"/>)",
    R"(</key_light>)",
    R"(</info>)",
    R"(</profile>)",
};

QByteArray ExpectedFile()
{
    QByteArray text;
    for (const char* line : kExpectedLines) {
        if (!text.isEmpty())
            text += "\r\n";
        text += line;
    }
    return text;
}

// A database with profiles made the way the program makes them: the keys of the fixture on
// every layer, default performance and light rows; imports go through the profile commands.
class ImportTarget
{
public:
    explicit ImportTarget(const QString& folder)
    {
        EXPECT_TRUE(db.OpenModelDatabase(folder, QStringLiteral("VX20 Ultra")));
        for (int code : {kA, kB, kD, kS, kW}) {
            KeyItem item;
            item.keyCode = code;
            items.push_back(item);
        }
        manager.SetRowHooks({[this](int p) {
                                 std::vector<KeyPerfRecord> rows;
                                 for (const KeyItem& item : items) {
                                     KeyPerfRecord row;
                                     row.profile = p;
                                     row.keyCode = item.keyCode;
                                     rows.push_back(row);
                                 }
                                 db.InsertKeyPerf(rows);
                             },
                             [this](int p) { InsertLightDefaults(db, p); }});
    }

    // Reads the bytes and makes a profile of them; 0 when the file was refused.
    int Import(const QByteArray& bytes, ProfileImportResult* result = nullptr, ProfileFileError* error = nullptr)
    {
        ProfileFileContent content;
        ProfileFileError found;
        if (!ReadProfileBytes(bytes, content, &found)) {
            if (error != nullptr)
                *error = found;
            return 0;
        }
        return manager.NewProfileFilledBy(content.name,
                                          [&](int p) { return WriteProfileContent(db, p, content, result); });
    }

    KeyboardDB db;
    KeyPageState state;
    ProfileList list{state};
    test::PendingDispatcher dispatcher;
    test::RecordingProfileViews views;
    std::vector<KeyItem> items;
    std::vector<int> tasks;
    ProfileManager manager{db,
                           list,
                           [this](Task task) { tasks.push_back(task.code); },
                           dispatcher,
                           views,
                           [](int id) { return id == 101 ? QStringLiteral("Profile") : QString(); },
                           [this] { return items; }};
};

class ProfileFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_source.OpenModelDatabase(m_sourceFolder.Path(), QStringLiteral("VX20 Ultra")));
        FillFixture(m_source);
    }

    test::TempFolder m_sourceFolder;
    test::TempFolder m_targetFolder;
    KeyboardDB m_source;
};

TEST_F(ProfileFileTest, ExportWritesTheFileByteForByte)
{
    const QByteArray bytes = ProfileFileBytes(m_source, 1, kName);
    EXPECT_EQ(bytes.toStdString(), ExpectedFile().toStdString());

    // Saved through a temporary file: the target holds exactly the bytes, no mark in front.
    const QString path = m_sourceFolder.FilePath(QStringLiteral("out.xml"));
    ProfileFileError error;
    ASSERT_TRUE(SaveProfileFile(path, bytes, &error));
    EXPECT_EQ(test::TempFolder::ReadFile(path), ExpectedFile());
}

TEST_F(ProfileFileTest, AFailedSaveIsReportedAndLeavesTheOldFile)
{
    const QString path = m_sourceFolder.WriteFile(QStringLiteral("old.xml"), "old");
    ProfileFileError error;
    // A folder where the file should go cannot be written.
    EXPECT_FALSE(SaveProfileFile(m_sourceFolder.Path(), "new", &error));
    EXPECT_EQ(error.problem, ProfileFileProblem::CannotSave);
    EXPECT_FALSE(SaveProfileFile(m_sourceFolder.FilePath(QStringLiteral("missing/x.xml")), "new", &error));
    EXPECT_EQ(error.problem, ProfileFileProblem::CannotSave);
    EXPECT_EQ(test::TempFolder::ReadFile(path), QByteArray("old"));
}

TEST_F(ProfileFileTest, ImportIntoAnEmptyDatabaseGivesTheSameRows)
{
    ImportTarget target(m_targetFolder.Path());
    ProfileImportResult result;
    const int p = target.Import(ExpectedFile(), &result);
    ASSERT_GT(p, 0);
    EXPECT_EQ(result.droppedKeys, 0);
    QString name;
    target.db.GetProfileName(p, name);
    EXPECT_EQ(name, kName);
    EXPECT_EQ(target.db.GetActiveProfile(), p);
    EXPECT_EQ(target.tasks, std::vector<int>{6});

    std::vector<KeyAssignmentRecord> expectedKeys;
    m_source.ListProfileKeyAssignments(1, expectedKeys);
    for (const KeyAssignmentRecord& want : expectedKeys) {
        KeyAssignmentRecord got;
        ASSERT_TRUE(target.db.GetKeyAssignment(p, want.fnLayer, want.keyCode, got)) << want.keyCode;
        EXPECT_EQ(std::tie(got.macroType, got.macroValue, got.macroValue2, got.macroValue3, got.macroDesc),
                  std::tie(want.macroType, want.macroValue, want.macroValue2, want.macroValue3, want.macroDesc))
            << "layer " << want.fnLayer << " key " << want.keyCode;
    }
    std::vector<AdvancedKeyRecord> advanced;
    ASSERT_EQ(target.db.ListAdvancedKeys(p, advanced), 2);
    EXPECT_EQ(advanced[0].macroType, 14);
    EXPECT_EQ(advanced[0].key1Value, 0x140F);
    EXPECT_EQ(advanced[0].key1Name, QStringLiteral("A+B+C+D"));
    // The key an advanced key sits on comes back from the keys holding it.
    EXPECT_EQ(advanced[0].keyValue, kS);
    EXPECT_EQ(advanced[1].keyValue, kW | (kD << 16));
    std::vector<KeyItemRecord> items;
    ASSERT_EQ(target.db.ListKeyItems(advanced[0].macroId, items), 4);
    EXPECT_EQ(items[3].triggerState1, 0xF000);
    EXPECT_EQ(items[3].keyValue, kD);

    // The imported profile exports to a file that reads back with the same advanced keys and macros
    // (it also carries the default rows of this keyboard's other layers and modes).
    ProfileFileContent again;
    ASSERT_TRUE(ReadProfileBytes(ProfileFileBytes(target.db, p, kName), again, nullptr));
    EXPECT_EQ(again.name, kName);
    ASSERT_EQ(again.advancedKeys.size(), 2u);
    EXPECT_EQ(again.advancedKeys[0].items.size(), 4u);
    ASSERT_EQ(again.macros.size(), 2u);
    EXPECT_EQ(again.macros[1].events.size(), 2u);

    // Light rows of the modes the file carries; the colour 255 is pure red again.
    LightRecord light;
    ASSERT_TRUE(target.db.GetLight(p, 5, light));
    EXPECT_EQ(light.brightness, 2);
    EXPECT_EQ(light.colorValue, 0xFF00);
    EXPECT_EQ(light.status, 0);
    std::vector<UserLightColourRecord> colours;
    ASSERT_EQ(target.db.ListUserLightColours(p, colours), 3);
    EXPECT_EQ(colours[0].keyRgb, 255);
}

TEST_F(ProfileFileTest, ImportGivesMacrosAndAdvancedKeysNewIdsAndRepointsTheKeys)
{
    ImportTarget target(m_targetFolder.Path());
    // This computer has its own macros and advanced keys under the file's ids.
    target.db.NewMacro(QStringLiteral("Mine 1"));
    target.db.NewMacro(QStringLiteral("Mine 2"));
    target.db.NewMacro(QStringLiteral("M 1")); // identical to the file's first macro
    AdvancedKeyRecord mine;
    mine.profile = 99;
    mine.macroType = 16;
    target.db.AddAdvancedKey(mine);
    target.db.AddAdvancedKey(mine);

    const int p = target.Import(ExpectedFile());
    ASSERT_GT(p, 0);
    std::vector<MacroRecord> macros;
    ASSERT_EQ(target.db.ListMacros(macros), 4);
    EXPECT_EQ(macros[3].name, QStringLiteral("Burst <&>"));
    EXPECT_EQ(macros[3].playTimes, 3);
    const int burst = macros[3].macroId;
    std::vector<MacroEventRecord> events;
    EXPECT_EQ(target.db.ListMacroEvents(burst, events), 2);
    // The other macros keep what they were.
    EXPECT_EQ(macros[0].name, QStringLiteral("Mine 1"));
    EXPECT_EQ(target.db.CountMacroEvents(1), 0);

    KeyAssignmentRecord bound;
    ASSERT_TRUE(target.db.GetKeyAssignment(p, 1, kD, bound));
    EXPECT_EQ(bound.macroValue, burst);
    EXPECT_EQ(bound.macroDesc, QStringLiteral("M%1\n(2)").arg(burst));

    std::vector<AdvancedKeyRecord> advanced;
    ASSERT_EQ(target.db.ListAdvancedKeys(p, advanced), 2);
    KeyAssignmentRecord dks, socdW, socdD;
    target.db.GetKeyAssignment(p, 0, kS, dks);
    target.db.GetKeyAssignment(p, 0, kW, socdW);
    target.db.GetKeyAssignment(p, 0, kD, socdD);
    EXPECT_EQ(dks.macroValue, advanced[0].macroId);
    EXPECT_EQ(socdW.macroValue, advanced[1].macroId);
    EXPECT_EQ(socdD.macroValue, advanced[1].macroId);

    // The same file again: a second profile, and the macros are taken as they are now.
    const int second = target.Import(ExpectedFile());
    EXPECT_GT(second, p);
    EXPECT_EQ(target.db.ListMacros(macros), 4);
    target.db.GetKeyAssignment(second, 1, kD, bound);
    EXPECT_EQ(bound.macroValue, burst);
}

TEST_F(ProfileFileTest, AFileFromAnotherModelImportsTheKeysThatFitAndCountsTheOthers)
{
    ImportTarget target(m_targetFolder.Path());
    // This keyboard has no D key: its key rows, performance row and colour stay out.
    target.items.erase(std::remove_if(target.items.begin(), target.items.end(),
                                      [](const KeyItem& k) { return k.keyCode == kD; }),
                       target.items.end());
    ProfileImportResult result;
    const int p = target.Import(ExpectedFile(), &result);
    ASSERT_GT(p, 0);
    EXPECT_EQ(result.droppedKeys, 1);
    std::vector<UserLightColourRecord> colours;
    EXPECT_EQ(target.db.ListUserLightColours(p, colours), 2);
    KeyAssignmentRecord a;
    ASSERT_TRUE(target.db.GetKeyAssignment(p, 1, kA, a));
    EXPECT_EQ(a.macroValue, 0xE9);
}

// A file of the first profile carries the keyboard's factory Fn-layer rows too (layers 100 and
// up): they are no keys this keyboard lacks, and the new profile does not take them.
TEST_F(ProfileFileTest, TheFactoryLayerRowsOfTheFirstProfileAreNeitherImportedNorCountedAsDropped)
{
    ImportTarget target(m_targetFolder.Path());
    QByteArray file = ExpectedFile();
    file.replace("<key_info>\r\n",
                 "<key_info>\r\n<item fn_layer=\"101\" key_code=\"4\" layout_desc=\"4\" macro_type=\"0\" "
                 "macro_value=\"240\" macro_value2=\"1\" macro_value3=\"0\" macro_desc=\"\"/>\r\n");
    ProfileImportResult result;
    const int p = target.Import(file, &result);
    ASSERT_GT(p, 0);
    EXPECT_EQ(result.droppedKeys, 0);
    KeyAssignmentRecord row;
    EXPECT_FALSE(target.db.GetKeyAssignment(p, 101, kA, row));
}

TEST_F(ProfileFileTest, AnImportThatFailsHalfWayLeavesNothing)
{
    ImportTarget target(m_targetFolder.Path());
    ProfileFileContent content;
    ASSERT_TRUE(ReadProfileBytes(ExpectedFile(), content, nullptr));
    // Everything is written, then a last step fails: the profile, its rows and the new macros go.
    const int p = target.manager.NewProfileFilledBy(content.name, [&](int id) {
        EXPECT_TRUE(WriteProfileContent(target.db, id, content, nullptr));
        return false;
    });
    EXPECT_EQ(p, 0);
    std::vector<ProfileRecord> profiles;
    EXPECT_EQ(target.db.ListProfiles(profiles), 0);
    std::vector<MacroRecord> macros;
    EXPECT_EQ(target.db.ListMacros(macros), 0);
    std::vector<KeyAssignmentRecord> keys;
    EXPECT_EQ(target.db.ListAllKeyAssignments(keys), 0);
    EXPECT_TRUE(target.tasks.empty());
    EXPECT_EQ(target.list.Count(), 0);
    // The database takes ordinary writes again afterwards.
    EXPECT_GT(target.Import(ExpectedFile()), 0);
}

// One bad file per row: what is changed in the good file, and what the message must name. Only
// what is not a profile file, or a number outside its field, is refused.
struct BadFile
{
    const char* what;
    std::string from; // text in the good file, every place it occurs ...
    std::string to;   // ... replaced by this (empty from: the whole file is to)
    ProfileFileProblem problem;
    const char* element;
    const char* attribute;
};

class BadProfileFileTest : public ProfileFileTest, public ::testing::WithParamInterface<BadFile>
{
};

TEST_P(BadProfileFileTest, IsRefusedWithWhatIsWrongAndChangesNothing)
{
    const BadFile& bad = GetParam();
    std::string text = ExpectedFile().toStdString();
    if (bad.from.empty()) {
        text = bad.to;
    } else {
        std::size_t at = text.find(bad.from);
        ASSERT_NE(at, std::string::npos) << bad.from;
        for (; at != std::string::npos; at = text.find(bad.from, at + bad.to.size()))
            text.replace(at, bad.from.size(), bad.to);
    }
    ImportTarget target(m_targetFolder.Path());
    ProfileFileError error;
    EXPECT_EQ(target.Import(QByteArray::fromStdString(text), nullptr, &error), 0);
    EXPECT_EQ(error.problem, bad.problem);
    EXPECT_EQ(error.element, QString::fromUtf8(bad.element));
    EXPECT_EQ(error.attribute, QString::fromUtf8(bad.attribute));
    const QString message = ProfileFileErrorText(error, [](int) { return QStringLiteral("%1|%2|%3|%4|%5"); });
    EXPECT_TRUE(message.contains(QString::fromUtf8(bad.element))) << message.toStdString();
    std::vector<ProfileRecord> profiles;
    EXPECT_EQ(target.db.ListProfiles(profiles), 0);
    std::vector<MacroRecord> macros;
    EXPECT_EQ(target.db.ListMacros(macros), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadProfileFileTest,
    ::testing::Values(
        BadFile{"empty", "", "", ProfileFileProblem::NotXml, "", ""},
        BadFile{"not xml", "", "name,value\r\n1,2", ProfileFileProblem::NotXml, "", ""},
        BadFile{"broken xml", "</key_info>", "</key_inf>", ProfileFileProblem::NotXml, "", ""},
        BadFile{"another xml file", "", "<?xml version=\"1.0\"?>\r\n<macro><item/></macro>",
                ProfileFileProblem::NotProfileFile, "", ""},
        BadFile{"no info element", "", "<profile><data/></profile>", ProfileFileProblem::MissingElement, "info", ""},
        BadFile{"number too large", "fn_layer=\"1\" key_code=\"4\"", "fn_layer=\"1\" key_code=\"999999999999999999999\"",
                ProfileFileProblem::OutOfRange, "item 6 in key_info", "key_code"},
        BadFile{"out of range", "fn_layer=\"1\" key_code=\"4\"", "fn_layer=\"1\" key_code=\"70000\"",
                ProfileFileProblem::OutOfRange, "item 6 in key_info", "key_code"},
        BadFile{"negative", "times=\"3\"", "times=\"-3\"", ProfileFileProblem::OutOfRange, "macro_item 2 in macro_info",
                "times"},
        BadFile{"not an advanced kind", "macro_type=\"14\" key1_value", "macro_type=\"3\" key1_value",
                ProfileFileProblem::OutOfRange, "adv_item 1 in adv_keys", "macro_type"}),
    [](const ::testing::TestParamInfo<BadFile>& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// Files that lack what they do not use are imported: a missing section is skipped, a missing
// attribute or one that is not a number counts as 0 (within the field's range), a colour that
// cannot be read is black, and a key whose macro or advanced key the file does not carry keeps
// its default.
struct LenientFile
{
    const char* what;
    std::string from; // text in the good file, every place it occurs, replaced by to
    std::string to;
    int fnLayer; // a key row to check afterwards
    int keyCode;
    int macroType; // where the key keeps its default: 2 (itself) on layer 0, 0 (nothing) on an Fn layer
    int keysWithoutTarget;
};

class LenientProfileFileTest : public ProfileFileTest, public ::testing::WithParamInterface<LenientFile>
{
};

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The good file with every section but key_info taken out.
std::string KeyMapOnly()
{
    std::string text;
    bool keep = true;
    for (const char* line : kExpectedLines) {
        const std::string l = line;
        const bool opens = l == "<adv_keys>" || l == "<macro_info>" || l == "<perf_info>" || l == "<light_mode>" ||
                           l == "<key_light>";
        if (opens)
            keep = false;
        if (keep)
            text += l + "\r\n";
        if (l == "</adv_keys>" || l == "</macro_info>" || l == "</perf_info>" || l == "</light_mode>" ||
            l == "</key_light>")
            keep = true;
    }
    return text;
}

TEST_P(LenientProfileFileTest, IsImportedAsTheFileSays)
{
    const LenientFile& c = GetParam();
    const std::string good = ExpectedFile().toStdString();
    const std::string text = c.from == "key map" ? KeyMapOnly() : Replaced(good, c.from, c.to);
    ASSERT_NE(text, good) << c.from;
    ImportTarget target(m_targetFolder.Path());
    ProfileImportResult result;
    ProfileFileError error;
    const int p = target.Import(QByteArray::fromStdString(text), &result, &error);
    ASSERT_GT(p, 0) << ProfileFileErrorText(error, [](int) { return QStringLiteral("%1|%2|%3"); }).toStdString();
    EXPECT_EQ(result.keysWithoutTarget, c.keysWithoutTarget);
    KeyAssignmentRecord key;
    ASSERT_TRUE(target.db.GetKeyAssignment(p, c.fnLayer, c.keyCode, key));
    EXPECT_EQ(key.macroType, c.macroType);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LenientProfileFileTest,
    ::testing::Values(
        LenientFile{"no name", "<info name=", "<info nome=", 0, kA, 2, 0},
        LenientFile{"a key map alone", "key map", "", 0, kA, 2, 4},
        LenientFile{"no light section", "light_mode>", "light_modx>", 0, kB, 2, 0},
        LenientFile{"missing attribute", " key_actuation=\"150\"", "", 0, kA, 2, 0},
        LenientFile{"not a number", "key_actuation=\"150\"", "key_actuation=\"1.5mm\"", 0, kA, 2, 0},
        LenientFile{"empty number", "brightness=\"4\"", "brightness=\"\"", 0, kA, 2, 0},
        LenientFile{"bad key item", "state=\"240\"", "state=\"x\"", 0, kS, 14, 0},
        LenientFile{"not a colour", "#123456", "red", 0, kA, 2, 0},
        LenientFile{"a key plays a macro the file lacks", "macro_type=\"3\" macro_value=\"2\"",
                    "macro_type=\"3\" macro_value=\"9\"", 1, kD, 0, 1},
        LenientFile{"a key holds an advanced key the file lacks", "macro_type=\"14\" macro_value=\"1\"",
                    "macro_type=\"14\" macro_value=\"5\"", 0, kS, 2, 1}),
    [](const ::testing::TestParamInfo<LenientFile>& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST_F(ProfileFileTest, WhatCannotBeReadCountsAsZeroOrBlack)
{
    std::string text = ExpectedFile().toStdString();
    text = Replaced(text, "key_actuation=\"150\"", "key_actuation=\"1.5mm\"");
    text = Replaced(text, "#123456", "red");
    text = Replaced(text, "macro_type=\"14\" key1_value", "macro_type=\"?\" key1_value");
    ProfileFileContent content;
    ASSERT_TRUE(ReadProfileBytes(QByteArray::fromStdString(text), content, nullptr));
    EXPECT_EQ(content.performance[0].keyActuation, 0);
    EXPECT_EQ(content.colours[2].keyRgb, 0);
    EXPECT_EQ(content.advancedKeys[0].record.macroType, 14) << "0 brought into the advanced kinds' range";
}

// Merged macros must fit the keyboard's macro table (32 macros, 880 events) beside those there
// already, or the import is refused with by how much, and nothing is stored.
TEST_F(ProfileFileTest, AnImportWhoseMacrosDoNotFitTheTableIsRefused)
{
    struct Case
    {
        const char* what;
        int macrosHere;
        int eventsHere; // on the first macro here
        bool fits;
        int macrosOver;
        int eventsOver;
    };
    const Case cases[] = {
        {"room for both", 30, 0, true, 0, 0},
        {"one macro too many", 31, 0, false, 1, 0},
        {"the identical macro is reused", 31, 0, true, 0, 0}, // see below: "M 1" exists
        {"two events too many", 10, 880, false, 0, 2},
    };
    for (const Case& c : cases) {
        test::TempFolder folder;
        ImportTarget target(folder.Path());
        for (int i = 0; i < c.macrosHere; ++i)
            target.db.NewMacro(i == 0 && std::string(c.what).find("identical") != std::string::npos
                                   ? QStringLiteral("M 1")
                                   : QStringLiteral("Here %1").arg(i));
        std::vector<MacroEventRecord> events(c.eventsHere);
        for (int i = 0; i < c.eventsHere; ++i)
            events[i] = {0, 1, 2 + i % 2, i, QStringLiteral("A"), 65, 5};
        if (!events.empty())
            target.db.AddMacroEvents(events);
        ProfileImportResult result;
        const int p = target.Import(ExpectedFile(), &result);
        EXPECT_EQ(p > 0, c.fits) << c.what;
        EXPECT_EQ(result.macrosOver, c.macrosOver) << c.what;
        EXPECT_EQ(result.eventsOver, c.eventsOver) << c.what;
        std::vector<MacroRecord> macros;
        target.db.ListMacros(macros);
        if (!c.fits) {
            EXPECT_EQ(static_cast<int>(macros.size()), c.macrosHere) << c.what << ": nothing stored";
            std::vector<ProfileRecord> profiles;
            EXPECT_EQ(target.db.ListProfiles(profiles), 0) << c.what;
            const QString message =
                ProfileFileErrorText(ImportRefusal(result), [](int) { return QStringLiteral("%1/%2/%3"); });
            EXPECT_FALSE(message.isEmpty()) << c.what;
        }
    }
}

TEST_F(ProfileFileTest, FilesOverTheSizeLimitOrUnreadableAreRefusedBeforeReading)
{
    const QString path = m_sourceFolder.FilePath(QStringLiteral("big.xml"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(kMaxProfileFileBytes + 1));
    }
    ProfileFileContent content;
    ProfileFileError error;
    EXPECT_FALSE(ReadProfileFile(path, content, &error));
    EXPECT_EQ(error.problem, ProfileFileProblem::TooLarge);
    EXPECT_FALSE(ReadProfileFile(m_sourceFolder.FilePath(QStringLiteral("none.xml")), content, &error));
    EXPECT_EQ(error.problem, ProfileFileProblem::Unreadable);

    // A file of the export read through the same path works.
    const QString good = m_sourceFolder.WriteFile(QStringLiteral("good.xml"), ExpectedFile());
    EXPECT_TRUE(ReadProfileFile(good, content, &error));
    EXPECT_EQ(content.name, kName);
}

} // namespace
} // namespace kx
