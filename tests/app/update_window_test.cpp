// The update prompts, progress and messages as the main window shows them.
#include "app/pages/settings_page.h"
#include "app/pages/updates/update_window.h"
#include "app/shell_fixture.h"
#include "device/device_link.h"
#include "device/manual_clock.h"
#include "features/updates/update_tasks.h"
#include "features/updates/updater.h"
#include "gui/dialogs/message_box.h"
#include "gui/dialogs/update_tip_dlg.h"
#include "gui/widgets/button_controls.h"
#include "gui/widgets/text_controls.h"
#include "sim/sim_transport.h"
#include "texts/text_ids.h"

#include <QCoreApplication>
#include <QTest>

namespace kx {
namespace {

// One recorded call of the asking function that the fixture hands to UpdateWindow; style stays -1
// until a call sets it.
struct Asked
{
    QString text, title;
    int style = -1;
};

class UpdateWindowTest : public test::ShellFixture
{
protected:
    // The window is opened first, then UpdateWindow gets an asking function that records each
    // question and returns m_answer. The Updater reports to that UpdateWindow, which is linked
    // back through SetUpdater, and the window sends update prompts to OnPrompt.
    void SetUp() override
    {
        ShellFixture::SetUp();
        KeyboardDlg& window = Open();
        m_updateWindow = std::make_unique<UpdateWindow>(window, m_tasks, [this](const QString& text,
                                                                                 const QString& title, int style) {
            m_asked.push_back({text, title, style});
            return m_answer;
        });
        m_updater = std::make_unique<Updater>(UpdaterContext{UpdateSettings{}, m_link, m_clock, m_ch375,
                                                             *m_updateWindow, [](int id) { return GetText(id); },
                                                             [] { return 101; }, {}, HttpLimits{}});
        m_updateWindow->SetUpdater(m_updater.get());
        window.SetUpdatePromptHandler(
            [this](int kind, long long value) { return m_updateWindow->OnPrompt(kind, value); });
    }
    void TearDown() override
    {
        // The prompt handler is cleared before m_updateWindow is destroyed, so the window keeps no
        // callback into a destroyed object.
        m_window->SetUpdatePromptHandler({});
        m_updateWindow.reset();
        ShellFixture::TearDown();
    }

    // Member order matters. Each initializer below uses members declared above it (the clock, then
    // the transport), so reordering them would pass objects that are not yet built.
    ManualClock m_clock;
    SimTransport m_transport{m_clock, SimTiming{0}};
    DeviceLink m_link{m_transport, m_clock};
    TransportCh375Port m_ch375{m_transport};
    std::unique_ptr<UpdateWindow> m_updateWindow;
    std::unique_ptr<Updater> m_updater;
    std::vector<Asked> m_asked;
    int m_answer = kModalOk;
};

TEST_F(UpdateWindowTest, EachPromptAsksThenQueuesItsTaskAndOpensTheProgressWhereItFlashes)
{
    struct Case
    {
        const char* what;
        int kind;
        int value;
        int answer;
        int titleId;
        int style;
        std::vector<int> tasks;
        bool progress;
    };
    // Kinds 1, 2, 98 and 99 are the prompts named in each case. For program and firmware, value 0
    // means up to date and only asks with OK; other values ask with OK/Cancel. A task is queued
    // only on OK, and the progress dialog opens only for the firmware-writing tasks.
    const Case cases[] = {
        {"program up to date", 1, 0, kModalOk, text_id::kUpdateTitleSoftware, kMessageBoxStyleOk, {}, false},
        {"program update declined", 1, 1, kModalCancel, text_id::kUpdateTitleSoftware, kMessageBoxStyleOkCancel,
         {}, false},
        {"program update accepted", 1, 1, kModalOk, text_id::kUpdateTitleSoftware, kMessageBoxStyleOkCancel,
         {TaskCode(UpdateTask::InstallSoftwareUpdate)}, false},
        {"firmware up to date", 2, 0, kModalOk, text_id::kUpdateTitleFirmware, kMessageBoxStyleOk, {}, false},
        {"firmware update accepted", 2, 1, kModalOk, text_id::kUpdateTitleFirmware, kMessageBoxStyleOkCancel,
         {TaskCode(UpdateTask::UpdateFirmware)}, true},
        {"HID recovery declined", 98, 1, kModalCancel, text_id::kUpdateTitleFirmware, kMessageBoxStyleOkCancel,
         {}, false},
        {"HID recovery accepted", 98, 2, kModalOk, text_id::kUpdateTitleFirmware, kMessageBoxStyleOkCancel,
         {TaskCode(UpdateTask::RecoverFirmwareHid)}, true},
        {"CH375 recovery accepted", 99, 0, kModalOk, text_id::kUpdateTitleFirmware, kMessageBoxStyleOkCancel,
         {TaskCode(UpdateTask::RecoverFirmwareCh375)}, true},
    };
    for (const Case& c : cases) {
        // The recorded questions, the queued tasks and any progress dialog are reset, so each case
        // sees only its own effects.
        m_asked.clear();
        m_tasks.codes.clear();
        m_window->CloseProgressDlg();
        m_answer = c.answer;
        // OnWindowMessage returning true shows the window handled the prompt message itself.
        EXPECT_TRUE(m_window->OnWindowMessage(window_message::kUpdatePrompt, c.kind, c.value)) << c.what;
        ASSERT_EQ(m_asked.size(), 1u) << c.what;
        EXPECT_EQ(m_asked[0].title, GetText(c.titleId)) << c.what;
        EXPECT_EQ(m_asked[0].style, c.style) << c.what;
        EXPECT_EQ(m_tasks.codes, c.tasks) << c.what;
        EXPECT_EQ(m_window->OpenedProgressDlg() != nullptr, c.progress) << c.what;
    }
    // The accepted HID prompt named the second model's bootloader.
    EXPECT_EQ(m_updater->BootloaderIdentity().productId, 0x6F23);
}

TEST_F(UpdateWindowTest, TheDownloadShowsInTheProgressDialogThenTheFlashingTakesItOver)
{
    m_window->OpenProgressDlg();
    m_window->StartProgressTimer(1);
    // The line reaches the dialog through the event loop, so qWaitFor is used rather than an
    // immediate check.
    m_updateWindow->DownloadProgress(37);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return m_window->OpenedProgressDlg()->LastLine() ==
               ComposeProgressLine(GetText(text_id::kUpdateDownloading), 37);
    }, 2000));
    QTest::qWait(20); // the timer does not write over the download's line
    EXPECT_EQ(m_window->OpenedProgressDlg()->LastLine(), ComposeProgressLine(GetText(text_id::kUpdateDownloading), 37));

    // Once the download reaches 100, the flash phase and progress take over the line. For
    // FlashProgress(2) the expected line carries 3, under the text of kFlashPhaseFirst plus the
    // phase.
    m_updateWindow->DownloadProgress(100);
    m_updateWindow->FlashPhase(5);
    m_updateWindow->FlashProgress(2);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return m_window->OpenedProgressDlg()->LastLine() ==
               ComposeProgressLine(GetText(text_id::kFlashPhaseFirst + 5), 3);
    }, 2000));
}

TEST_F(UpdateWindowTest, ARefusedPackageClosesTheProgressAndSaysWhyUnderItsOwnTitle)
{
    m_window->OpenProgressDlg();
    m_updateWindow->PackageRefused(QStringLiteral("firmware-106.zip"), QStringLiteral("bad signature"));
    m_updateWindow->InstallByHand(QStringLiteral("/tmp/k.deb"), QStringLiteral("sudo apt-get install '/tmp/k.deb'"));
    // Both messages arrive through the event loop. The refused package is asked under the firmware
    // title and closes the progress dialog; the install command sits on its own line between
    // newlines.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_asked.size() == 2; }, 2000));
    EXPECT_EQ(m_window->OpenedProgressDlg(), nullptr);
    EXPECT_EQ(m_asked[0].title, GetText(text_id::kUpdateTitleFirmware));
    EXPECT_TRUE(m_asked[0].text.contains(QStringLiteral("firmware-106.zip")));
    EXPECT_TRUE(m_asked[0].text.contains(QStringLiteral("bad signature")));
    EXPECT_EQ(m_asked[1].title, GetText(text_id::kUpdateTitleSoftware));
    EXPECT_TRUE(m_asked[1].text.contains(QStringLiteral("\nsudo apt-get install '/tmp/k.deb'\n")))
        << m_asked[1].text.toStdString();
}

TEST_F(UpdateWindowTest, TheSettingsPageShowsTheVersionsAndKeepsTheFirmwareOneAcrossLanguages)
{
    m_updateWindow->SetFirmwareVersion(QStringLiteral("V1.06(2024-12-28)"));
    m_updateWindow->SetFirmwareStatus(QStringLiteral("Latest"));
    // Told before the settings page was ever shown: the page built later shows it.
    QCoreApplication::processEvents();
    ASSERT_EQ(m_window->PageOf(page_item::kSettings), nullptr);
    m_window->ShowPages(page_item::kSettings);
    auto* firmware = m_window->GetControlAs<MButton>(control_id::kFirmwareCheck);
    auto* status = m_window->GetControlAs<MText>(control_id::kFirmwareStatus);
    ASSERT_NE(firmware, nullptr);
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->GetTitle() == QStringLiteral("Latest"); }, 2000));
    // After switching to Japanese and applying texts, the firmware button is rebuilt from the new
    // text with the same version, so the version survives the language change.
    SetCurrentLanguage(kLanguageJapanese);
    m_window->ApplyTexts();
    EXPECT_EQ(firmware->GetTitle(), GetText(text_id::kUpdateFirmwareVersion).arg(QStringLiteral("V1.06(2024-12-28)")));
    EXPECT_EQ(m_window->GetControlAs<MButton>(control_id::kFirmwareCheckAgain)->GetTitle(),
              GetText(text_id::kUpdateCheckButton));

    // The same firmware read again keeps the check's result; new firmware (a flash done) clears it.
    m_updateWindow->SetFirmwareVersion(QStringLiteral("V1.06(2024-12-28)"));
    // The 50 ms wait gives any queued clearing time to run before checking that the status was
    // kept.
    QTest::qWait(50);
    EXPECT_EQ(status->GetTitle(), QStringLiteral("Latest"));
    m_updateWindow->SetFirmwareVersion(QStringLiteral("V1.07(2025-02-01)"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return status->GetTitle().isEmpty(); }, 2000));
}

} // namespace
} // namespace kx
