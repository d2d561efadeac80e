// The advanced-key page's controls on an offscreen dialog over the real key and advanced-key
// logic, a temporary store and a plugged simulated keyboard; queued tasks are kept and run on
// request as the device worker would.
#pragma once

#include "app/pages/advanced_key/advanced_key_panel.h"
#include "app/pages/advanced_key/custom_key_dks_dlg.h"
#include "app/pages/custom_key/deferred_page_views.h"
#include "features/advanced/advanced_key_device.h"
#include "features/keys/key_tasks.h"
#include "features/profiles/key_profile_core.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/tab_controls.h"
#include "keyboard/keyboard_model.h"
#include "keys/key_page_fakes.h"
#include "platform/program_folders.h"
#include "protocol/key_table_codec.h"
#include "sim/sim_firmware.h"
#include "store/keyboard_db.h"
#include "support/plugged_sim_keyboard.h"
#include "support/temp_folder.h"
#include "texts/language_texts.h"

#include <QApplication>
#include <deque>
#include <gtest/gtest.h>

namespace kx::test {

// Forwards the dialog's messages to the panel while one is attached. TearDown sets panel to null
// before destroying it, so late messages go nowhere.
class AdvancedPanelHost final : public MDialog
{
public:
    AdvancedKeyPanel* panel = nullptr;

protected:
    void OnMessage(int id, int code, int value, const QString& text) override
    {
        if (panel != nullptr)
            panel->OnMessage(id, code, value, text);
    }
};

class AdvancedKeyPageFixture : public ::testing::Test
{
protected:
    using Bytes = std::vector<std::uint8_t>;
    // The model number the simulated keyboard is plugged in as.
    static constexpr int kModel = 101;

    void SetUp() override
    {
        ASSERT_TRUE(m_sim.keyboard);
        // The program folder is global, so it is saved here and restored in TearDown. The language
        // cache is cleared so English texts load from the source data folder.
        m_savedFolder = ProgramFolder();
        SetProgramFolder(QStringLiteral(KX_SOURCE_DATA_DIR));
        ClearLanguageCache();
        SetCurrentLanguage(kLanguageEnglish);
        ASSERT_TRUE(m_db.OpenModelDatabase(m_folder.Path(), QStringLiteral("VX20 Ultra")));
        for (const KeyItem& item : ShippedLayoutKeyItems("vx20_ultra"))
            m_model.AddKeyItem(item);
        m_core.editor.SetPictures(&m_model, {});
        // Advanced-key tables that the key logic sends go through m_advanced's sender to the
        // simulated link.
        m_core.keys.SetAdvancedKeyTableSender(m_advanced.Sender());

        // The page's controls are built into this tab layout on the offscreen host dialog; the
        // test stops at once if it isn't an MTabLayout.
        m_layout = dynamic_cast<MTabLayout*>(
            m_host.CreateControl(QStringLiteral("MTabLayout"), 56, QRect(0, 0, 1552, 764)));
        ASSERT_NE(m_layout, nullptr);
        AdvancedKeyLogic logic;
        logic.store.emplace(m_db);
        logic.keys = &m_core;
        logic.flags = &m_advanced.Flags();
        logic.picture = &m_model;
        logic.setPerformance = [this](const PairKeyPerformance& values) { m_performance.push_back(values); };
        logic.syncPerformance = [this](int profile) { m_performanceSyncs.push_back(profile); };
        AdvancedKeyPanelHooks hooks;
        hooks.queueTask = [this](Task task) { m_tasks.push_back(task); };
        // Each message box is recorded, and m_answer is returned as the user's choice, so a test
        // sets m_answer before the action that asks.
        hooks.messageBox = [this](const QString& message, const QString& title, int) {
            m_asked.push_back({message, title});
            return m_answer;
        };
        // Returns queued picks in order. Once the queue is empty, it returns no value, as if the
        // user cancelled.
        hooks.pickTravel = [this](int) -> std::optional<int> {
            if (m_travelPicks.empty())
                return std::nullopt;
            const int pick = m_travelPicks.front();
            m_travelPicks.pop_front();
            return pick;
        };
        m_panel = std::make_unique<AdvancedKeyPanel>(m_host, *m_layout, logic, hooks);
        // When the key views report refreshed keys, the panel's list is rebuilt, as it would be on
        // the real page.
        m_views.SetKeysRefreshedListener([this] { m_panel->RebuildList(); });
        m_host.panel = m_panel.get();
        m_host.resize(1600, 800);
        m_host.show();

        // Three profiles; the keyboard's factory table teaches the key positions.
        m_core.loader.LoadProfiles();
        // Runs what the profile loading dispatched, so Profile() is set before the key tables are
        // read.
        Flush();
        ASSERT_GT(Profile(), 0);
        m_core.keys.ReadKeyTables(Profile());
        // The tasks queued during setup are dropped, so each test counts only its own.
        m_tasks.clear();
    }

    void TearDown() override
    {
        // Detaching in this order keeps the listener and the host from reaching a destroyed panel.
        // processEvents then runs deferred work before the folder is restored.
        m_views.SetKeysRefreshedListener(nullptr);
        m_host.panel = nullptr;
        m_panel.reset();
        QApplication::processEvents();
        SetProgramFolder(m_savedFolder);
        ClearLanguageCache();
    }

    // The page's current profile, read from an atomic.
    int Profile() const { return m_core.state.pageProfile.load(); }
    void Flush()
    {
        m_dispatcher.Flush();
        QApplication::processEvents();
    }
    // The worker's turn: every queued key-table task runs against the simulated keyboard.
    std::vector<int> RunTasks()
    {
        std::vector<int> codes;
        std::vector<Task> tasks;
        // Swapping takes the current batch, so tasks queued while it runs wait for the next call.
        // Codes other than the two sending tasks are only recorded.
        tasks.swap(m_tasks);
        for (const Task& task : tasks) {
            codes.push_back(task.code);
            if (task.code == static_cast<int>(KeyTask::SendKeyAssignments)) {
                EXPECT_TRUE(m_core.keys.SendKeyAssignments(task.args.profile, task.args.layer).Ok());
            } else if (task.code == static_cast<int>(KeyTask::SendLayerKeyAssignments)) {
                EXPECT_TRUE(m_core.keys.SendLayerKeyAssignments(task.args.profile, task.args.layer).Ok());
            }
        }
        Flush();
        return codes;
    }
    KeyAssignmentRecord Row(int layer, int keyCode)
    {
        KeyAssignmentRecord row;
        EXPECT_TRUE(m_db.GetKeyAssignment(Profile(), layer, keyCode, row));
        return row;
    }
    Bytes Entry(int layer, int keyCode) const
    {
        const Bytes table = m_sim.keyboard->AssignmentTable();
        // Each layer takes kLayerStride bytes and each key position takes three. For example,
        // layer 1 at position 10 starts at kLayerStride + 30.
        const std::size_t at = key_table::kLayerStride * static_cast<std::size_t>(layer) +
                               3 * static_cast<std::size_t>(m_core.keys.Positions().PositionOf(keyCode));
        return {table.begin() + static_cast<long>(at), table.begin() + static_cast<long>(at) + 3};
    }
    template <typename Table> Bytes Slot(Table table, std::size_t slot, std::size_t size) const
    {
        // table is a SimFirmware member function returning the whole table; this returns bytes
        // slot * size up to (slot + 1) * size.
        const Bytes bytes = m_sim.keyboard->Inspect([table](const SimFirmware& f) { return (f.*table)(); });
        return {bytes.begin() + static_cast<long>(slot * size), bytes.begin() + static_cast<long>((slot + 1) * size)};
    }
    // The user clicks a key of the page's picture.
    void ClickKey(int keyCode) { m_panel->OnMessage(112, 2, keyCode, QString()); }
    CustomKeyDKSDlg& Editor()
    {
        // Fails the test without stopping it when no editor is open; dereferencing the result then
        // is up to the caller.
        CustomKeyDKSDlg* editor = m_panel->Editor();
        EXPECT_NE(editor, nullptr);
        return *editor;
    }

    struct Asked
    {
        QString message;
        QString title;
    };

    TempFolder m_folder;
    QString m_savedFolder;
    PluggedSimKeyboard m_sim{kModel};
    KeyboardDB m_db;
    PendingDispatcher m_dispatcher;
    DeferredPageViews m_views;
    std::vector<Task> m_tasks;
    KeyboardModel m_model;
    // m_core takes references to the members declared above it, so they are built first. Keep this
    // declaration order when adding members.
    KeyProfileCore m_core{{m_db, m_sim.link, m_sim.clock, m_dispatcher, m_views, m_views,
                           [this](Task task) { m_tasks.push_back(task); }, [](int id) { return GetText(id); },
                           KeyItemsOfPicture(m_model)}};
    // m_advanced is declared after m_sim and m_db, which it takes by reference.
    AdvancedKeyDevice m_advanced{m_sim.link, m_db};
    AdvancedPanelHost m_host;
    MTabLayout* m_layout = nullptr;
    std::unique_ptr<AdvancedKeyPanel> m_panel;
    std::vector<Asked> m_asked;
    int m_answer = 0;
    std::deque<int> m_travelPicks;
    std::vector<PairKeyPerformance> m_performance;
    std::vector<int> m_performanceSyncs;
};

} // namespace kx::test
