// The macros of the model against a real settings file and the simulated keyboard: the default
// list, saving sends the table and relabels bound keys, deleting resets the keys that played the
// macro and sends the shifted key tables, the table refused before a frame when it is too full,
// macro files byte-exact and round-tripped, and damaged files refused without a trace.
#include "features/keys/key_table_device.h"
#include "features/keys/key_value_lists.h"
#include "features/macros/macros_logic.h"
#include "protocol/key_action.h"
#include "platform/program_folders.h"
#include "store/keyboard_db.h"
#include "texts/language_texts.h"
#include "support/plugged_sim_keyboard.h"
#include "support/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kx {
namespace {

// The profile the store is filled for; 0x04 and 0x14 are the key codes bound in the tests.
constexpr int kProfile = 1;
constexpr int kKeyA = 0x04;
constexpr int kKeyQ = 0x14;

// Counts page reloads the macro logic asks for.
class CountingViews final : public MacroViews
{
public:
    void ReloadPage() override { ++reloads; }
    int reloads = 0;
};

class MacroBookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The refusals are read in words.
        SetProgramFolder(QStringLiteral(KX_SOURCE_DATA_DIR));
        SetCurrentLanguage(kLanguageEnglish);
        // The store is opened for the model by name, then given the profile's default rows.
        ASSERT_TRUE(db.OpenModelDatabase(folder.Path(), QStringLiteral("VX20 Ultra")));
        db.InsertDefaultConfig(kProfile);
    }

    MacroEventRecord Event(int type, int value, const QString& desc, int delay)
    {
        MacroEventRecord event;
        event.type = type;
        event.value = value;
        event.desc = desc;
        event.delayTime = delay;
        return event;
    }
    // A key-down (type 2) then a key-up (type 3) with value 65. The simulated keyboard plays them
    // as KeyDown and KeyUp of key 4, both with the given delay.
    std::vector<MacroEventRecord> PressA(int delay = 5)
    {
        return {Event(2, 65, QStringLiteral("A"), delay), Event(3, 65, QStringLiteral("A"), delay)};
    }
    // Binds keyCode on layer to macroId in the store, with the label MacroKeyLabel gives for it; a
    // failed insert fails the test.
    void Bind(int layer, int keyCode, int macroId)
    {
        KeyAssignmentRecord row;
        row.profile = kProfile;
        row.fnLayer = layer;
        row.keyCode = keyCode;
        row.macroType = assignment_kind::kMacro;
        row.macroValue = macroId;
        row.macroDesc = MacroKeyLabel(macroId, 0);
        ASSERT_TRUE(db.InsertKeyAssignments({row}));
    }
    // GetKeyAssignment's result is ignored, so a missing row gives a default-constructed record.
    KeyAssignmentRecord Row(int layer, int keyCode)
    {
        KeyAssignmentRecord row;
        db.GetKeyAssignment(kProfile, layer, keyCode, row);
        return row;
    }
    std::vector<int> TaskCodes() const
    {
        std::vector<int> codes;
        for (const Task& task : tasks)
            codes.push_back(task.code);
        return codes;
    }

    test::TempFolder folder;
    KeyboardDB db;
    test::PluggedSimKeyboard sim{101};
    CountingViews views;
    std::vector<Task> tasks;
    int keyPageRefreshes = 0;
    // Declared last: the hooks capture this and append each queued task to tasks, count key-page
    // refreshes and always give kProfile.
    MacrosLogic logic{MacrosContext{
        db, sim.link, views,
        MacroBookHooks{[this](Task task) { tasks.push_back(std::move(task)); }, [this] { ++keyPageRefreshes; },
                       [] { return kProfile; }}}};
};

TEST_F(MacroBookTest, AnEmptyModelGetsNineDefaultMacrosOnce)
{
    const std::vector<MacroRecord> macros = logic.book.LoadList();
    ASSERT_EQ(macros.size(), 9u);
    EXPECT_EQ(macros[0].name, QStringLiteral("M 1"));
    EXPECT_EQ(macros[8].name, QStringLiteral("M 9"));
    EXPECT_EQ(macros[0].playTimes, 1);
    EXPECT_EQ(macros[0].delayType, 1);
    // A second load still gives nine, so the defaults are made only once.
    EXPECT_EQ(logic.book.LoadList().size(), 9u);
}

TEST_F(MacroBookTest, SavingStoresEventsAndSettingsSendsTheTableAndRelabelsBoundKeys)
{
    const int id = logic.book.LoadList()[1].macroId;
    // Macro at index 1 of the list; its id is read from the store, not assumed.
    tasks.clear(); // the default macros made just now went to the keyboard
    Bind(1, kKeyA, id);
    // 150 plays are stored as 99, Fixed as delay type 3, and the delay of 25 is kept.
    const MacroChange saved = logic.book.Save(id, PressA(), {150, DelayMode::Fixed, 25});
    ASSERT_TRUE(saved.done);
    MacroRecord macro;
    ASSERT_TRUE(db.GetMacro(id, macro));
    EXPECT_EQ(macro.playTimes, 99);
    EXPECT_EQ(macro.delayType, 3);
    EXPECT_EQ(macro.delayTime, 25);
    EXPECT_EQ(logic.book.Events(id).size(), 2u);
    // Events get record indexes from 0 in the order they were passed.
    EXPECT_EQ(logic.book.Events(id)[1].recordIndex, 1);
    EXPECT_EQ(Row(1, kKeyA).macroDesc, QStringLiteral("M%1\n(2)").arg(id));
    // Saving queues a single task, code 8, and asks the key page to refresh.
    EXPECT_EQ(TaskCodes(), (std::vector<int>{8}));
    EXPECT_GT(keyPageRefreshes, 0);

    // The table is sent directly here, not through the queue.
    ASSERT_TRUE(logic.table.SendMacroTable().IsDone());
    const std::vector<std::uint8_t> table = sim.keyboard->MacroTable();
    // Macro 1 (index 1) starts at 64; macro 0 has no events and points at the end mark after them.
    EXPECT_EQ(std::vector<std::uint8_t>(table.begin(), table.begin() + 4), (std::vector<std::uint8_t>{72, 0, 64, 0}));
    EXPECT_EQ(std::vector<std::uint8_t>(table.begin() + 64, table.begin() + 76),
              (std::vector<std::uint8_t>{5, 0, 0x42, 4, 5, 0, 0x82, 4, 0, 0, 0x80, 0}));
}

TEST_F(MacroBookTest, TheKeyboardPlaysTheMacroOfAKeyBoundOnLayerOne)
{
    KeyTableDevice keys(sim.link, db, [](int) { return QString(); });
    // The key tables are read from the keyboard before anything is bound or sent; more than 60
    // keys must come back.
    ASSERT_GT(keys.ReadKeyTables(kProfile), 60);
    const std::vector<MacroRecord> macros = logic.book.LoadList();
    // With the Measured mode the played steps keep each event's own delay of 40.
    ASSERT_TRUE(logic.book.Save(macros[2].macroId, PressA(40), {1, DelayMode::Measured, 10}).done);
    Bind(1, kKeyQ, macros[2].macroId);
    ASSERT_TRUE(logic.table.SendMacroTable().IsDone());
    ASSERT_TRUE(keys.SendKeyAssignments(kProfile, 1).Ok());

    // On layer 1, one press of Q (0x14) plays macro index 2 once, as key 4 down then up.
    sim.keyboard->SwitchLayer(1);
    sim.keyboard->PressKey(kKeyQ, 200);
    const std::vector<sim::MacroPlay> plays = sim.keyboard->MacroPlays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].index, 2);
    EXPECT_EQ(plays[0].steps, (std::vector<sim::MacroStep>{{sim::MacroStepKind::KeyDown, 4, 40},
                                                           {sim::MacroStepKind::KeyUp, 4, 40}}));
}

TEST_F(MacroBookTest, DeletingResetsTheKeysThatPlayedItAndSendsTheShiftedKeyTables)
{
    const std::vector<MacroRecord> macros = logic.book.LoadList();
    // Macro 0 is bound on layers 0 and 2, and macro 4 on layer 3.
    Bind(0, kKeyA, macros[0].macroId);
    Bind(2, kKeyQ, macros[0].macroId);
    Bind(3, kKeyA, macros[4].macroId);
    tasks.clear();
    ASSERT_TRUE(logic.book.Delete(macros[0].macroId).done);

    // On the standard layer, A goes back to the plain key A, labelled "A".
    const KeyAssignmentRecord standard = Row(0, kKeyA);
    EXPECT_EQ(standard.macroType, assignment_kind::kKey);
    EXPECT_EQ(standard.macroValue, kKeyA);
    EXPECT_EQ(standard.macroDesc, QStringLiteral("A"));
    // On layer 2, Q is no longer a macro key; an empty label is accepted.
    const KeyAssignmentRecord fnLayer = Row(2, kKeyQ);
    EXPECT_NE(fnLayer.macroType, assignment_kind::kMacro);
    EXPECT_TRUE(fnLayer.macroDesc.isEmpty() || fnLayer.macroDesc != QStringLiteral("M%1").arg(macros[0].macroId));
    EXPECT_EQ(Row(3, kKeyA).macroValue, macros[4].macroId) << "other macros keep their keys";
    EXPECT_EQ(logic.book.LoadList().size(), 8u);
    // The table, then the key tables of every layer with a macro key (their indexes moved).
    EXPECT_EQ(TaskCodes(), (std::vector<int>{8, 7, 7, 7}));
    std::vector<int> layers;
    for (const Task& task : tasks)
        if (task.code == 7)
            layers.push_back(task.args.layer);
    EXPECT_EQ(layers, (std::vector<int>{0, 2, 3}));
}

TEST_F(MacroBookTest, MacrosThatDoNotFitAreRefusedBeforeAnyFrame)
{
    const std::vector<MacroRecord> macros = logic.book.LoadList();
    // Nine defaults plus 23 created make 32, so the next one is refused with a count of one too
    // many.
    for (int n = 9; n < 32; ++n)
        ASSERT_TRUE(logic.book.Create(QStringLiteral("X"), n).done);
    const MacroChange noSlot = logic.book.Create(QStringLiteral("X"), 32);
    EXPECT_FALSE(noSlot.done) << "no 33rd macro";
    EXPECT_TRUE(noSlot.message.contains(QStringLiteral("1 macro(s) too many"))) << noSlot.message.toStdString();

    // 880 identical events fit into macro 0.
    std::vector<MacroEventRecord> many(880, Event(2, 65, QStringLiteral("A"), 1));
    ASSERT_TRUE(logic.book.Save(macros[0].macroId, many, {}).done);
    // Two more events in macro 1 are refused; the message counts 8 bytes over for them, and
    // nothing is stored for macro 1.
    const MacroChange refused = logic.book.Save(macros[1].macroId, PressA(), {});
    EXPECT_FALSE(refused.done);
    EXPECT_TRUE(refused.message.startsWith(QStringLiteral("2 macro event(s) too many (8 bytes over)")))
        << refused.message.toStdString();
    EXPECT_TRUE(logic.book.Events(macros[1].macroId).empty());

    // Events stored behind the page's back: the task refuses and sends nothing.
    for (MacroEventRecord event : PressA()) {
        event.macroId = macros[2].macroId;
        db.AddMacroEvent(event);
    }
    // The frames are cleared so that an empty list shows this call sent nothing.
    sim.keyboard->ClearReceivedFrames();
    const TaskResult result = logic.table.SendMacroTable();
    EXPECT_EQ(result.outcome, TaskOutcome::Failed);
    EXPECT_TRUE(result.why.contains(QStringLiteral("8 bytes"))) << result.why.toStdString();
    EXPECT_TRUE(sim.keyboard->ReceivedFrames().empty());

}

TEST_F(MacroBookTest, ExportIsByteExactAndImportAddsTheSameMacro)
{
    MacroRecord macro;
    // The name holds all five XML special characters and non-ASCII text; the link count is set to
    // see whether it travels.
    macro.name = QStringLiteral("Grüße <&> \"x\" 'y' 日本");
    macro.playTimes = 3;
    macro.delayType = 3;
    macro.delayTime = 25;
    macro.linkCount = 7;
    const int id = db.AddMacro(macro);
    std::vector<MacroEventRecord> events = PressA(120);
    events.push_back(Event(4, 1, QStringLiteral("Left & <button>"), 10));
    // Ids and record indexes are set before the events are added.
    for (std::size_t i = 0; i < events.size(); ++i) {
        events[i].macroId = id;
        events[i].recordIndex = static_cast<int>(i);
    }
    db.AddMacroEvents(events);

    const QString path = folder.Path() + QStringLiteral("/m.xml");
    ASSERT_TRUE(logic.book.Export(id, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Expected: CRLF line ends, all five entities escaped, non-ASCII kept as UTF-8, and attributes
    // in a fixed order.
    const QByteArray expected = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<macro>\r\n"
        "<macroinfo name=\"Grüße &lt;&amp;&gt; &quot;x&quot; &apos;y&apos; 日本\" times=\"3\" type=\"3\" delaytime=\"25\"/>\r\n"
        "<macroitems>\r\n"
        "<item desc=\"A\" type=\"2\" value=\"65\" delay_time=\"120\"/>\r\n"
        "<item desc=\"A\" type=\"3\" value=\"65\" delay_time=\"120\"/>\r\n"
        "<item desc=\"Left &amp; &lt;button&gt;\" type=\"4\" value=\"1\" delay_time=\"10\"/>\r\n"
        "</macroitems>\r\n"
        "</macro>").toUtf8();
    EXPECT_EQ(file.readAll(), expected);

    const MacroChange imported = logic.book.Import(path);
    ASSERT_TRUE(imported.done);
    MacroRecord back;
    ASSERT_TRUE(db.GetMacro(imported.macroId, back));
    EXPECT_EQ(back.name, macro.name);
    EXPECT_EQ(back.playTimes, 3);
    EXPECT_EQ(back.delayType, 3);
    EXPECT_EQ(back.delayTime, 25);
    // The file has no link count, so the import starts it at 0.
    EXPECT_EQ(back.linkCount, 0);
    const std::vector<MacroEventRecord> backEvents = logic.book.Events(imported.macroId);
    ASSERT_EQ(backEvents.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(backEvents[i].desc, events[i].desc);
        EXPECT_EQ(backEvents[i].type, events[i].type);
        EXPECT_EQ(backEvents[i].value, events[i].value);
        EXPECT_EQ(backEvents[i].delayTime, events[i].delayTime);
        EXPECT_EQ(backEvents[i].recordIndex, static_cast<int>(i));
    }

    // A macro with no events is written with a self-closing items element.
    const int emptyId = db.NewMacro(QStringLiteral("empty"));
    ASSERT_TRUE(logic.book.Export(emptyId, path));
    QFile emptyFile(path);
    ASSERT_TRUE(emptyFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(emptyFile.readAll().endsWith("<macroitems/>\r\n</macro>"));
}

TEST_F(MacroBookTest, DamagedOrOversizedFilesAddNothing)
{
    QByteArray tooMany = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<macro><macroinfo name=\"x\"/><macroitems>";
    // 881 events, one more than the 880 that fit in the earlier test.
    for (int i = 0; i < 881; ++i)
        tooMany += "<item desc=\"A\" type=\"2\" value=\"65\" delay_time=\"1\"/>";
    tooMany += "</macroitems></macro>";
    struct Case
    {
        QByteArray bytes;
        const char* why;
    } cases[] = {
        {"<macro><macroinfo name=\"x\"></macro>", "not well-formed"},
        {"<macro><macroinfo name=\"x\"/></macro><macro/>", "two roots"},
        {"<profile><macroinfo name=\"x\"/></profile>", "no macro"},
        {"<macro><macroitems/></macro>", "no macroinfo"},
        {"", "empty"},
        {tooMany, "over the limit"},
    };
    // The count before the imports; after them the list is unchanged and no events are left, so a
    // refused import stores nothing partially.
    const std::size_t before = logic.book.LoadList().size();
    for (const Case& c : cases) {
        const MacroChange change = logic.book.ImportBytes(c.bytes);
        EXPECT_FALSE(change.done) << c.why;
        EXPECT_FALSE(change.message.isEmpty()) << c.why;
    }
    EXPECT_EQ(logic.book.LoadList().size(), before);
    EXPECT_EQ(db.CountAllMacroEvents(), 0);
    // A path with no file behind it is refused as well.
    EXPECT_FALSE(logic.book.Import(folder.Path() + QStringLiteral("/missing.xml")).done);
}

} // namespace
} // namespace kx
