// The program settings of the system settings page, and the language switch re-labelling the
// whole window at once.
#include "app/shell_fixture.h"
#include "gui/widgets/check_controls.h"
#include "gui/widgets/combo_controls.h"
#include "gui/widgets/tab_controls.h"
#include "gui/widgets/text_controls.h"
#include "texts/text_ids.h"

namespace kx {
namespace {

using SettingsTest = test::ShellFixture;

// Returns the control with this id as a check button.
CCheckButton* Check(KeyboardDlg& window, int id)
{
    return window.GetControlAs<CCheckButton>(id);
}

TEST_F(SettingsTest, InitialStateFollowsTheEntryAndTheStoredValues)
{
    struct Case
    {
        bool entry;
        const char* minimise;
        const char* exitMode;
    };
    // The third case has no entry, a stored minimise of "1" and the exit mode "7".
    const Case cases[] = {{true, "1", "1"}, {true, "0", "0"}, {false, "1", "7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry << c.minimise << c.exitMode);
        // The entry is written or removed before Open, because the page reads it when it is built.
        if (c.entry)
            m_autostart->Write(QStringLiteral("/opt/kelvaronix/kelvaronix"));
        else
            m_autostart->Remove();
        SetSetting(setting_name::kAutorunMinimize, c.minimise);
        SetSetting(setting_name::kExitMode, c.exitMode);
        KeyboardDlg& window = Open();
        window.ShowPages(page_item::kSettings);
        EXPECT_EQ(Check(window, control_id::kAutorun)->GetCheck(), c.entry);
        // Start-minimised is enabled only when an entry exists, yet its tick follows the stored
        // value even while it is disabled.
        EXPECT_EQ(Check(window, control_id::kStartMinimised)->IsEnabled(), c.entry);
        EXPECT_EQ(Check(window, control_id::kStartMinimised)->GetCheck(), QByteArray(c.minimise) == "1");
        // Only "1" means hide, so "7" shows as exit, as with the close button.
        const bool hides = QByteArray(c.exitMode) == "1";
        EXPECT_EQ(Check(window, control_id::kCloseHidesToTray)->GetCheck(), hides);
        EXPECT_EQ(Check(window, control_id::kCloseExits)->GetCheck(), !hides);
    }
}

TEST_F(SettingsTest, AutorunWritesTheEntryAndClearingItAlsoClearsStartMinimised)
{
    KeyboardDlg& window = Open();
    window.ShowPages(page_item::kSettings);
    Check(window, control_id::kAutorun)->click();
    EXPECT_TRUE(m_autostart->Exists());
    // The written command carries the autorun argument.
    EXPECT_TRUE(m_autostart->Command().contains(QStringLiteral("-autorun")));
    EXPECT_TRUE(Check(window, control_id::kStartMinimised)->IsEnabled());

    Check(window, control_id::kStartMinimised)->click();
    // The stored value reads back as the number 1.
    EXPECT_EQ(m_settings->ReadSetting(QString::fromLatin1(setting_name::kAutorunMinimize)), 1);

    Check(window, control_id::kAutorun)->click();
    EXPECT_FALSE(m_autostart->Exists());
    // Unticking autorun removes the entry and also resets the stored minimise value to 0.
    EXPECT_EQ(m_settings->ReadSetting(QString::fromLatin1(setting_name::kAutorunMinimize)), 0);
    EXPECT_FALSE(Check(window, control_id::kStartMinimised)->GetCheck());
    EXPECT_FALSE(Check(window, control_id::kStartMinimised)->IsEnabled());
}

TEST_F(SettingsTest, AutorunThatCannotBeWrittenDoesNotStayTicked)
{
    // The autostart folder's place is taken by a file, so the entry cannot be written.
    m_folder.WriteFile(QStringLiteral("blocked"), "file");
    // A file named blocked sits where the folder would have to be, so nothing can be created under
    // it. The entry is replaced before Open so the window uses it.
    m_autostart = std::make_unique<AutostartEntry>(QStringLiteral("KxShellTest"),
                                                   m_folder.FilePath(QStringLiteral("blocked/autostart")));
    KeyboardDlg& window = Open();
    window.ShowPages(page_item::kSettings);
    Check(window, control_id::kAutorun)->click();
    EXPECT_FALSE(m_autostart->Exists());
    // A failed write takes the tick back off, and start-minimised stays disabled.
    EXPECT_FALSE(Check(window, control_id::kAutorun)->GetCheck());
    EXPECT_FALSE(Check(window, control_id::kStartMinimised)->IsEnabled());
}

TEST_F(SettingsTest, CloseBehaviourOptionsStoreTheExitMode)
{
    KeyboardDlg& window = Open();
    window.ShowPages(page_item::kSettings);
    Check(window, control_id::kCloseHidesToTray)->click();
    EXPECT_EQ(m_settings->ReadSetting(QString::fromLatin1(setting_name::kExitMode)), 1);
    Check(window, control_id::kCloseExits)->click();
    // Hiding stores 1 and exiting stores 0, the same values the close-button cases read.
    EXPECT_EQ(m_settings->ReadSetting(QString::fromLatin1(setting_name::kExitMode)), 0);
}

TEST_F(SettingsTest, ChoosingALanguageStoresItAndRelabelsEveryVisibleText)
{
    KeyboardDlg& window = Open();
    window.ShowPages(page_item::kSettings);
    // A profile box as a page fills it: default names follow the language, others stay.
    auto* profiles =
        dynamic_cast<MComboBox*>(window.CreateControl(QStringLiteral("MComboBox2"), 85, QRect()));
    profiles->AddItem(QStringLiteral("Profile 2"));
    profiles->AddItem(QStringLiteral("Racing"));

    auto* selector = window.GetControlAs<MComboBox>(control_id::kLanguageSelector);
    ASSERT_EQ(selector->GetCount(), 3);
    EXPECT_EQ(selector->GetItemData(0), kLanguageChinese);
    EXPECT_EQ(selector->GetItemData(1), kLanguageEnglish);
    EXPECT_EQ(selector->GetItemData(2), kLanguageJapanese);
    // English is selected because the fixture loads the English texts.
    EXPECT_EQ(selector->GetCurSel(), 1);

    const int tabTexts[] = {51, 52, 53, 54, 55, 56};
    QString autorunLabel = window.GetControlAs<MControlFont>(control_id::kAutorun)->GetTitle();
    // Every switch changes from a different language, and the run ends on English.
    for (const int language : {kLanguageJapanese, kLanguageChinese, kLanguageJapanese, kLanguageEnglish}) {
        SCOPED_TRACE(language);
        const QString before = window.Tabs()->GetItemText(0);
        // Activates the selector at the index FindData gives for the language.
        Activate(control_id::kLanguageSelector, selector->FindData(language));
        EXPECT_EQ(CurrentLanguage(), language);
        EXPECT_EQ(m_settings->ReadLanguageSetting(), language);
        // Every text read again, from the chosen language's file.
        for (int i = 0; i < window.Tabs()->GetItemCount(); ++i)
            EXPECT_EQ(window.Tabs()->GetItemText(i), GetText(tabTexts[i]));
        // Each switch really changes the first tab's text.
        EXPECT_NE(window.Tabs()->GetItemText(0), before);
        EXPECT_EQ(window.GetControlAs<MText>(control_id::kStatusLabel)->GetTitle(),
                  GetText(text_id::kStatusNoKeyboard));
        EXPECT_EQ(window.GetControl(control_id::kClose)->GetTooltip(), GetText(text_id::kTooltipClose));
        EXPECT_EQ(window.GetControl(control_id::kWebsite)->GetTooltip(), GetText(text_id::kTooltipWebsite));
        EXPECT_EQ(window.GetControlAs<MComboBox>(control_id::kReportRate)->itemText(3),
                  GetText(text_id::kReportRateFirst + 3));
        const QString label = window.GetControlAs<MControlFont>(control_id::kAutorun)->GetTitle();
        EXPECT_FALSE(label.isEmpty());
        // The autorun label differs from the previous language's label.
        EXPECT_NE(label, autorunLabel);
        autorunLabel = label;
        // Also after a language whose word is not one of the built-in prefixes.
        EXPECT_EQ(profiles->itemText(0), GetText(text_id::kProfileNamePrefix) + QStringLiteral(" 2"));
        EXPECT_EQ(profiles->itemText(1), QStringLiteral("Racing"));
        EXPECT_EQ(selector->GetCurSel(), selector->FindData(language));
    }
}

} // namespace
} // namespace kx
