// The main window: initialisation, every exit path, the tray, page changes and the task codes
// they queue, tool windows and the progress timer.
#include "app/pages/advanced_key/advanced_key_page.h"
#include "app/pages/page_table.h"
#include "app/pages/performance/performance_page.h"
#include "app/shell_device_views.h"
#include "app/shell_fixture.h"
#include "features/performance/performance_tasks.h"
#include "features/updates/update_tasks.h"
#include "gui/dialogs/update_tip_dlg.h"
#include "gui/dialogs/wait_dlg.h"
#include "gui/widgets/button_controls.h"
#include "gui/widgets/combo_controls.h"
#include "gui/widgets/tab_controls.h"
#include "gui/widgets/text_controls.h"
#include "texts/text_ids.h"

#include <QApplication>
#include <QTest>
#include <thread>

namespace kx {
namespace {

using ShellTest = test::ShellFixture;

TEST_F(ShellTest, InitialisationStartsTheWorkerWithTheFirstScanAndShowsTheHomeView)
{
    KeyboardDlg& window = Open();
    EXPECT_TRUE(m_worker.started);
    // The worker starts with a period of 10 and the Startup task code as its first task.
    EXPECT_EQ(m_worker.period, 10);
    EXPECT_EQ(m_worker.first, TaskCode(DeviceTask::Startup));
    EXPECT_EQ(window.CurrentItem(), page_item::kHome);
    // Tabs stay hidden until the pages view is shown; the home view shows first.
    EXPECT_FALSE(window.Tabs()->IsVisible());
    EXPECT_TRUE(window.GetControl(control_id::kHomeView)->IsVisible());
    EXPECT_EQ(window.StatusTextId(), text_id::kStatusNoKeyboard);
    EXPECT_EQ(window.GetControlAs<MText>(control_id::kStatusLabel)->GetTitle(),
              GetText(text_id::kStatusNoKeyboard));
    EXPECT_EQ(window.windowTitle(), Manager::GetDeviceName());
    // This size holds at the UI scale of 1.0 that the fixture sets.
    EXPECT_EQ(window.size(), QSize(1600, 970));
    // The model selector starts disabled with its one item.
    auto* models = window.GetControlAs<MComboBox>(control_id::kModelSelector);
    EXPECT_FALSE(models->IsEnabled());
    EXPECT_EQ(models->GetItemData(0), 101);
}

TEST_F(ShellTest, PagesAreInTheirOrderWithTextsAndIcons)
{
    KeyboardDlg& window = Open();
    const int items[] = {page_item::kCustomKeys, page_item::kPerformance, page_item::kAdvancedKeys,
                         page_item::kMacros,     page_item::kLighting,    page_item::kSettings};
    // Text ids follow tab order, but the layout control ids do not: the performance tab uses 59
    // and the settings tab uses 60, so each tab needs its own entry.
    const int texts[] = {51, 52, 53, 54, 55, 56};
    const int layouts[] = {55, 59, 56, 58, 57, 60};
    MTabCtrl* tabs = window.Tabs();
    ASSERT_EQ(tabs->GetItemCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(tabs->GetItemId(i), items[i]);
        EXPECT_EQ(tabs->GetItemText(i), GetText(texts[i]));
        // Compares by pointer, so the tab must hold the window's own layout control.
        EXPECT_EQ(tabs->GetItemLayout(i), window.GetControl(layouts[i]));
    }
}

// ---- Exit paths ----

TEST_F(ShellTest, CloseButtonEndsTheProgramUnlessExitModeIsOne)
{
    // Every exit-mode value other than "1" ends the program, including an empty value and text
    // that is not a number; only "1" keeps it running.
    const std::pair<const char*, bool> cases[] = {
        {"0", true}, {"", true}, {"2", true}, {"junk", true}, {"1", false}};
    for (const auto& [exitMode, ends] : cases) {
        SCOPED_TRACE(exitMode);
        SetSetting(setting_name::kExitMode, exitMode);
        // Each case opens a new window in the same fixture, so the records are cleared first.
        m_exitCodes.clear();
        m_worker.stops = 0;
        KeyboardDlg& window = Open();
        Activate(control_id::kClose);
        if (ends) {
            EXPECT_EQ(m_exitCodes, std::vector<int>{0});
            EXPECT_EQ(m_worker.stops, 1);
            // Ending through the close button also removes the tray icon.
            EXPECT_FALSE(window.IsTrayIconPresent());
        } else {
            EXPECT_TRUE(m_exitCodes.empty());
            EXPECT_EQ(m_worker.stops, 0); // hiding keeps the worker running
            // There is no notification area here: the window is minimised instead of vanishing.
            EXPECT_TRUE(window.isVisible());
            EXPECT_TRUE(window.isMinimized());
        }
    }
}

TEST_F(ShellTest, TrayExitAndTheGenuineExitRequestEndTheProgram)
{
    struct Case
    {
        const char* name;
        int message;
        long long wParam, lParam;
        bool ends;
    };
    // Only the tray's exit command and an exit request whose last value is 610 end the program.
    // 611, another command and a tray progress message are each ignored.
    const Case cases[] = {
        {"tray menu exit", window_message::kCommand, tray_command::kExit, 0, true},
        {"exit request 610", window_message::kExitRequest, 0, 610, true},
        {"exit request with another key", window_message::kExitRequest, 0, 611, false},
        {"another command", window_message::kCommand, 101, 0, false},
        {"tray download progress", window_message::kTray, 0, 42, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_exitCodes.clear();
        KeyboardDlg& window = Open();
        window.OnWindowMessage(c.message, c.wParam, c.lParam);
        // Each ending exits with code 0, exactly once.
        EXPECT_EQ(m_exitCodes, c.ends ? std::vector<int>{0} : std::vector<int>{});
    }
}

TEST_F(ShellTest, MessagesPostedFromAnotherThreadAreHandledOnTheWindowsThread)
{
    KeyboardDlg& window = Open();
    // Joining first ensures the post has finished before the checks run.
    std::thread worker([&window] { window.PostWindowMessage(window_message::kExitRequest, 0, 610); });
    worker.join();
    EXPECT_TRUE(m_exitCodes.empty()); // nothing runs on the posting thread
    // Runs the event loop for up to 2000 ms so the queued message is delivered on the window's
    // thread.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_exitCodes.empty(); }, 2000));
    EXPECT_EQ(m_exitCodes, std::vector<int>{0});
}

TEST_F(ShellTest, ClosingTheWindowStopsTheWorkerWithinASecondAndEndsTheRunOnce)
{
    KeyboardDlg& window = Open();
    // Closing stops the worker with a 1000 ms wait but does not exit the process.
    window.close();
    EXPECT_EQ(m_worker.stops, 1);
    EXPECT_EQ(m_worker.stopWait, 1000);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(m_exitCodes.empty());
    m_window.reset(); // the window's end does not stop the worker a second time
    EXPECT_EQ(m_worker.stops, 1);
}

TEST_F(ShellTest, ATrayClickBringsAHiddenWindowBackOnTheSamePage)
{
    KeyboardDlg& window = Open();
    window.ShowPages(page_item::kMacros);
    // The loop hides the window again before each event, so both a button press and a double click
    // are shown to restore it.
    window.hide();
    for (const long long event : {tray_event::kLeftButtonDown, tray_event::kLeftButtonDoubleClick}) {
        window.hide();
        window.OnWindowMessage(window_message::kTray, 0, event);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.CurrentItem(), page_item::kMacros);
    }
}

// The device worker reads the window's state to decide its idle work: hidden in the tray, no
// live reads run (see the worker's own table of cases).
TEST_F(ShellTest, TheWindowTellsTheWorkerWhenItIsHiddenAndShownAgain)
{
    KeyboardDlg& window = Open();
    window.ShowPages(page_item::kMacros);
    // The window writes its visibility into the view state the fixture passes in, where the worker
    // reads it.
    EXPECT_TRUE(m_viewState.windowVisible);
    window.hide();
    EXPECT_FALSE(m_viewState.windowVisible);
    window.OnWindowMessage(window_message::kTray, 0, tray_event::kLeftButtonDown);
    EXPECT_TRUE(m_viewState.windowVisible);
}

TEST_F(ShellTest, StoreAndWebLinksOpenOnlyWebAddresses)
{
    // Only http and https addresses open; a file address, a script address and an empty value open
    // nothing.
    const std::pair<const char*, bool> cases[] = {{"https://store.kelvaronix.com/", true},
                                                  {"http://store.kelvaronix.com/x", true},
                                                  {"file:///usr/bin/xterm", false},
                                                  {"javascript:alert(1)", false},
                                                  {"", false}};
    for (const auto& [url, opens] : cases) {
        SCOPED_TRACE(url);
        m_opened.clear();
        // Must be set before Open, which copies it into the window's configuration.
        m_storeUrl = QString::fromLatin1(url);
        Open();
        Activate(control_id::kStore);
        EXPECT_EQ(m_opened.size(), opens ? 1u : 0u);
    }
}

// ---- Page changes ----

TEST_F(ShellTest, PageChangesQueueTheDeviceOptionsTaskOnTheWayIntoAndOutOfPerformance)
{
    struct Case
    {
        const char* name;
        std::vector<int> path; // item ids visited in turn, starting from the first page
        std::vector<int> tasks;
    };
    // Code 14 is queued on entering performance and again on leaving it; paths that never touch
    // performance queue nothing.
    const Case cases[] = {
        {"into performance", {page_item::kPerformance}, {14}},
        {"through performance", {page_item::kPerformance, page_item::kMacros}, {14, 14}},
        {"never near it", {page_item::kMacros, page_item::kLighting, page_item::kSettings}, {}},
        {"advanced keys and back", {page_item::kAdvancedKeys, page_item::kCustomKeys}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardDlg& window = Open();
        // Starts every case from custom keys, then clears the codes so only the tab changes below
        // are counted.
        window.ShowPages(page_item::kCustomKeys);
        m_tasks.codes.clear();
        for (const int item : c.path)
            Activate(control_id::kPageTabs, window.Tabs()->FindItem(item));
        EXPECT_EQ(m_tasks.codes, c.tasks);
        EXPECT_EQ(window.CurrentItem(), c.path.back());
    }
}

TEST_F(ShellTest, AdvancedKeyPageAsksForLiveReportsOnlyWhileShown)
{
    KeyboardDlg& window = Open();
    window.ShowPages(page_item::kCustomKeys);
    // Builds the page ahead of time and checks its type before the tab change.
    auto* advanced = dynamic_cast<AdvancedKeyPage*>(window.BuildPage(page_item::kAdvancedKeys));
    ASSERT_NE(advanced, nullptr);
    Activate(control_id::kPageTabs, window.Tabs()->FindItem(page_item::kAdvancedKeys));
    EXPECT_EQ(window.RememberedTab(), window.Tabs()->FindItem(page_item::kAdvancedKeys));
    // The page being shown sets the idle work the worker reads from the view state.
    EXPECT_EQ(m_viewState.pageIdleWork, PageIdleWork::LiveReports);
    Activate(control_id::kPageTabs, window.Tabs()->FindItem(page_item::kLighting));
    EXPECT_EQ(m_viewState.pageIdleWork, PageIdleWork::LiveColours) << "the lighting page mirrors the colours";
}

TEST_F(ShellTest, APageIsBuiltWhenFirstShownOrWhenItsFrameControlSpeaks)
{
    KeyboardDlg& window = Open();
    for (const int item : {page_item::kCustomKeys, page_item::kPerformance, page_item::kAdvancedKeys,
                           page_item::kMacros, page_item::kLighting, page_item::kSettings})
        EXPECT_EQ(window.PageOf(item), nullptr) << "page " << item << " built before it was shown";
    std::vector<int> built;
    // Records each build, so returning to macros must add no second entry.
    QObject::connect(&window, &KeyboardDlg::PageBuilt, &window, [&built](int item) { built.push_back(item); });

    window.ShowPages(page_item::kMacros);
    ASSERT_NE(window.PageOf(page_item::kMacros), nullptr);
    EXPECT_EQ(window.PageOf(page_item::kLighting), nullptr);
    Activate(control_id::kPageTabs, window.Tabs()->FindItem(page_item::kLighting));
    Activate(control_id::kPageTabs, window.Tabs()->FindItem(page_item::kMacros));
    EXPECT_EQ(built, (std::vector<int>{page_item::kMacros, page_item::kLighting})) << "each page is built once";

    // The bottom bar's option boxes show without the performance page; choosing one builds the
    // page that handles them.
    EXPECT_EQ(window.PageOf(page_item::kPerformance), nullptr);
    // Choosing value 1 in the tick-rate box builds the performance page, which handles that box.
    Activate(control_id::kTickRate, 1);
    EXPECT_NE(window.PageOf(page_item::kPerformance), nullptr);
}

TEST_F(ShellTest, PagesViewAndHomeViewSwapTheirElements)
{
    KeyboardDlg& window = Open();
    window.ShowPages(page_item::kSettings);
    EXPECT_TRUE(window.Tabs()->IsVisible());
    EXPECT_FALSE(window.GetControl(control_id::kHomeView)->IsVisible());
    EXPECT_EQ(window.Tabs()->GetCurSel(), window.Tabs()->FindItem(page_item::kSettings));
    window.ShowHomeView();
    EXPECT_FALSE(window.Tabs()->IsVisible());
    // The home view resets the tab selection to 0, but the remembered page survives.
    EXPECT_EQ(window.Tabs()->GetCurSel(), 0);
    // Back to the pages: the remembered page comes back.
    window.ShowPages();
    EXPECT_EQ(window.CurrentItem(), page_item::kSettings);
}

TEST_F(ShellTest, DeviceViewsSwitchBetweenHomeAndPagesAndFillTheModelSelector)
{
    KeyboardDlg& window = Open();
    ShellDeviceViews views(window, QStringLiteral("help"));
    // Names and ids are parallel lists; 1 is the index selected at first.
    views.FillModelSelector({QStringLiteral("KELVARONIX-VX20-ULTRA"), QStringLiteral("KELVARONIX-VX28")},
                            {101, 103}, 1);
    auto* models = window.GetControlAs<MComboBox>(control_id::kModelSelector);
    ASSERT_EQ(models->GetCount(), 2);
    EXPECT_EQ(models->GetCurSel(), 1);
    // Selecting by id 101 moves the selection to index 0.
    views.SelectModel(101);
    EXPECT_EQ(models->GetCurSel(), 0);

    views.SetStatusText(text_id::kStatusReadingKeyboard);
    EXPECT_EQ(window.GetControlAs<MText>(control_id::kStatusLabel)->GetTitle(),
              GetText(text_id::kStatusReadingKeyboard));
    window.ShowPages(page_item::kMacros);
    window.ShowHomeView();
    // Marks the keyboard connected and returns to the remembered macros page, even after the home
    // view was shown.
    views.ShowPagesAfterSync();
    EXPECT_TRUE(window.IsKeyboardConnected());
    EXPECT_TRUE(window.Tabs()->IsVisible());
    EXPECT_EQ(window.CurrentItem(), page_item::kMacros);
    views.ShowHomeView();
    // Going home through the views also marks the keyboard disconnected.
    EXPECT_FALSE(window.IsKeyboardConnected());
    EXPECT_FALSE(window.Tabs()->IsVisible());
    EXPECT_EQ(window.CurrentItem(), page_item::kHome);
}

// ---- Tool windows, progress ----

TEST_F(ShellTest, ClosingToolWindowsClosesOrHidesThemByTitle)
{
    KeyboardDlg& window = Open();
    window.OpenWaitDlg();
    window.OpenProgressDlg();
    // Top-level widgets are matched by window title: ComboWnd must close, and any other title is
    // left alone.
    QWidget combo;
    combo.setWindowTitle(QStringLiteral("ComboWnd"));
    combo.show();
    QWidget unrelated;
    unrelated.setWindowTitle(QStringLiteral("Something else"));
    unrelated.show();
    auto* performance = dynamic_cast<PerformancePage*>(window.BuildPage(page_item::kPerformance));
    ASSERT_NE(performance, nullptr);
    // Calibration is switched on so that closing tool windows has to end it. Codes are cleared so
    // only those queued by the close are counted.
    performance->SetCalibrating(true);
    m_tasks.codes.clear();

    window.CloseToolWindows();
    // Lets deferred closes and deletions run before the checks.
    QCoreApplication::processEvents();

    // The wait dialog may remain but must be hidden; the progress dialog is gone.
    EXPECT_FALSE(window.OpenedWaitDlg() != nullptr && window.OpenedWaitDlg()->isVisible());
    EXPECT_EQ(window.OpenedProgressDlg(), nullptr);
    EXPECT_FALSE(combo.isVisible());
    EXPECT_TRUE(unrelated.isVisible());
    EXPECT_FALSE(performance->IsCalibrating());
    // Ending calibration queues the mode task, then the follow-up, in that order.
    EXPECT_EQ(m_tasks.codes, (std::vector<int>{TaskCode(PerformanceTask::CalibrationMode),
                                               TaskCode(PerformanceTask::CalibrationEndFollowUp)}));
}

TEST_F(ShellTest, ProgressTimerFollowsTheReportedValueOneStepPerTick)
{
    KeyboardDlg& window = Open();
    window.OpenProgressDlg();
    window.SetProgressStage(2);
    window.OnWindowMessage(window_message::kProgress, 3, 0);
    window.StartProgressTimer(1);
    // With 3 reported, a tick at a shown value of 3 still steps to 4; at 4 the rule fails, so 4 is
    // where the value settles, and the 20 ms wait checks that it stays there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.ShownProgress() == 4; }, 2000));
    QTest::qWait(20);
    EXPECT_EQ(window.ShownProgress(), 4); // grows while the reported value is at least the shown one
    // The line uses stage 2's text, kFlashPhaseFirst + 2, with the shown value.
    EXPECT_EQ(window.OpenedProgressDlg()->LastLine(),
              ComposeProgressLine(GetText(text_id::kFlashPhaseFirst + 2), 4));
}

TEST_F(ShellTest, UpdateCheckButtonQueuesItsTaskAndComesBackAfterAPause)
{
    KeyboardDlg& window = Open();
    window.ShowPages(page_item::kSettings);
    auto* button = window.GetControlAs<MButton>(control_id::kSoftwareCheck);
    ASSERT_NE(button, nullptr);
    Activate(control_id::kSoftwareCheck);
    EXPECT_EQ(m_tasks.codes, std::vector<int>{TaskCode(UpdateTask::CheckSoftwareVersion)});
    EXPECT_FALSE(button->IsEnabled());
    // The button comes back on by itself within 2000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return button->IsEnabled(); }, 2000));

    // The header's buttons check too.
    m_tasks.codes.clear();
    // The header's upgrade buttons queue version checks, software first and then firmware.
    Activate(control_id::kSoftwareUpgrade);
    Activate(control_id::kFirmwareUpgrade);
    EXPECT_EQ(m_tasks.codes, (std::vector<int>{TaskCode(UpdateTask::CheckSoftwareVersion),
                                               TaskCode(UpdateTask::CheckFirmwareVersion)}));
}

} // namespace
} // namespace kx
