// The system settings page: language selector, autorun, start minimised and close behaviour.
#include "app/pages/settings_page.h"

#include "app/app_rules_dialog.h"
#include "app/control_ids.h"
#include "features/app_profiles/app_following.h"
#include "features/core/whole_keyboard_tasks.h"
#include "features/updates/update_tasks.h"
#include "gui/dialogs/message_box.h"
#include "gui/dialogs/key_test_dlg.h"
#include "gui/widgets/button_controls.h"
#include "gui/widgets/check_controls.h"
#include "gui/widgets/combo_controls.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/tab_controls.h"
#include "gui/widgets/text_controls.h"
#include "platform/autostart_entry.h"
#include "platform/user_settings.h"
#include "texts/app_config.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <array>

namespace kx {

namespace {

// One entry of the language selector: the name shown in the list and the language id stored as the
// item's data, which LoadState and ApplyTexts find with FindData and OnLanguageChosen reads back
// with GetItemData.
struct LanguageItem
{
    const char16_t* name;
    int languageId;
};

// The selector's fixed items, each in its own language.
constexpr std::array<LanguageItem, 3> kLanguageItems = {{
    {u"简体中文", kLanguageChinese},
    {u"English", kLanguageEnglish},
    {u"日本語", kLanguageJapanese},
}};

// The radio group shared by the two close-behaviour buttons, so that checking one unchecks the
// other.
constexpr int kAutorunGroup = 1;
// The stored exit-mode value that means the close button hides to the tray; any other stored value
// selects the exit button in LoadState.
constexpr int kExitModeHide = 1;
// Placed on the same row as kKeyTestRect, 20 pixels to its left, so the two buttons sit side by
// side under the panel.
constexpr QRect kFactoryResetRect(28, 352, 240, 40);
constexpr QRect kKeyTestRect(288, 352, 240, 40);
// Profiles that follow the application in front, to the right of the program's settings.
constexpr int kFollowLeft = 800;
// The update rows below the panel: the version (a button that checks too), the check button and
// the status of the last check.
constexpr int kUpdateTop = 440;
// Each update row is 48 pixels below the one before: the software row at 440, the firmware row at
// 488.
constexpr int kUpdateRowHeight = 48;

} // namespace

// Only creates and places the controls; their titles come later from ApplyTexts. The rounded panel
// is created first, with id 0, behind the language, start-up and close sections.
void SettingsPage::InitUI(MTabLayout& layout)
{
    MDialog& window = Host().Dialog();
    window.CreateControl(QStringLiteral("CRoundArea"), 0, QRect(0, 0, 760, 420), &layout);
    // The label helper assumes the created control is an MText: the cast result is used without a
    // check.
    auto label = [&](int id, const QRect& rect) {
        auto* text = dynamic_cast<MText*>(window.CreateControl(QStringLiteral("MText"), id, rect, &layout));
        text->SetFont({}, 16, kFontBold);
        return text;
    };
    label(control_id::kLanguageLabel, QRect(28, 24, 300, 32));
    auto* languages = dynamic_cast<MComboBox*>(window.CreateControl(
        QStringLiteral("MComboBox2"), control_id::kLanguageSelector, QRect(28, 64, 300, 36), &layout));
    // Items are added in kLanguageItems order, each carrying its language id as data rather than
    // relying on its index.
    for (const LanguageItem& item : kLanguageItems)
        languages->AddItem(QString::fromUtf16(item.name), item.languageId);

    label(control_id::kStartupLabel, QRect(28, 124, 700, 32));
    window.CreateControl(QStringLiteral("CCheckButton"), control_id::kAutorun, QRect(28, 164, 700, 30),
                         &layout);
    window.CreateControl(QStringLiteral("CCheckButton"), control_id::kStartMinimised, QRect(28, 202, 700, 30),
                         &layout);

    label(control_id::kCloseLabel, QRect(28, 252, 700, 32));
    // Both radio buttons share row 292: the tray option at x 28, the exit option at x 380.
    for (const int id : {control_id::kCloseHidesToTray, control_id::kCloseExits}) {
        auto* option = dynamic_cast<CCheckButton*>(window.CreateControl(
            QStringLiteral("CRadioButton"), id,
            QRect(id == control_id::kCloseHidesToTray ? 28 : 380, 292, 340, 30), &layout));
        option->SetGroup(kAutorunGroup);
    }
    // The lighting SDK label and switch exist only when the page was given a way to apply the
    // server; OnLightingSdkSwitched and LoadState both cope with the switch being absent.
    if (m_applyLightingSdk) {
        label(control_id::kLightingSdkLabel, QRect(380, 24, 360, 32));
        window.CreateControl(QStringLiteral("CCheckButton"), control_id::kLightingSdkSwitch,
                             QRect(380, 64, 360, 36), &layout);
    }
    label(control_id::kAppRulesLabel, QRect(kFollowLeft, 24, 520, 32));
    window.CreateControl(QStringLiteral("CCheckButton"), control_id::kFollowApps, QRect(kFollowLeft, 64, 520, 30),
                         &layout);
    auto* status = dynamic_cast<MText*>(window.CreateControl(QStringLiteral("MText"), control_id::kFollowAppsStatus,
                                                             QRect(kFollowLeft, 100, 520, 96), &layout));
    status->SetFont({}, 12, 0);
    window.CreateControl(QStringLiteral("MButton"), control_id::kAppRulesButton, QRect(kFollowLeft, 204, 240, 40),
                         &layout);
    // Without a store reset callback the factory reset button is never created, so its
    // notification cannot arrive.
    if (m_resetStore)
        window.CreateControl(QStringLiteral("MButton"), control_id::kFactoryReset, kFactoryResetRect, &layout);
    window.CreateControl(QStringLiteral("MButton"), control_id::kKeyTest, kKeyTestRect, &layout);
    // Each row holds the version button, the check-again button and the status text, in the order
    // the loop places them left to right.
    const int updateRows[][3] = {
        {control_id::kSoftwareCheck, control_id::kSoftwareCheckAgain, control_id::kSoftwareStatus},
        {control_id::kFirmwareCheck, control_id::kFirmwareCheckAgain, control_id::kFirmwareStatus},
    };
    for (int row = 0; row < 2; ++row) {
        const int top = kUpdateTop + row * kUpdateRowHeight;
        window.CreateControl(QStringLiteral("MButton"), updateRows[row][0], QRect(28, top, 360, 40), &layout);
        window.CreateControl(QStringLiteral("MButton"), updateRows[row][1], QRect(400, top, 200, 40), &layout);
        window.CreateControl(QStringLiteral("MText"), updateRows[row][2], QRect(612, top, 420, 40), &layout);
    }
    // The new controls are set from the stored settings at once, before the page is first shown.
    LoadState();
}

// Every control is looked up again and skipped when missing, so this can run before or after
// optional controls were created and again on each OnEnter.
void SettingsPage::LoadState()
{
    MDialog& window = Host().Dialog();
    if (auto* languages = window.GetControlAs<MComboBox>(control_id::kLanguageSelector))
        languages->SetCurSel(languages->FindData(CurrentLanguage()));
    // Start-minimised can be changed only while an autostart entry exists; its tick still shows
    // the stored setting, which reads as 1 for on.
    const bool autorun = Host().Autostart().Exists();
    auto* autorunBox = window.GetControlAs<CCheckButton>(control_id::kAutorun);
    auto* minimised = window.GetControlAs<CCheckButton>(control_id::kStartMinimised);
    if (autorunBox != nullptr && minimised != nullptr) {
        autorunBox->SetCheck(autorun);
        minimised->SetEnabled(autorun);
        minimised->SetCheck(Host().Settings().ReadSetting(setting_name::kAutorunMinimize) == 1);
    }
    // Exactly one radio is checked here; the other keeps whatever check it had, relying on the
    // shared group to clear it.
    const bool hides = Host().Settings().ReadSetting(setting_name::kExitMode) == kExitModeHide;
    if (auto* option = window.GetControlAs<CCheckButton>(hides ? control_id::kCloseHidesToTray
                                                               : control_id::kCloseExits))
        option->SetCheck(true);
    if (auto* server = window.GetControlAs<CCheckButton>(control_id::kLightingSdkSwitch))
        server->SetCheck(Host().Settings().ReadSetting(QString::fromLatin1(setting_name::kOpenRgbServer)) == 1);
    LoadFollowingState();
}

// With no following object the switch is unticked and disabled and the rules button disabled,
// while the status text is still asked of AppFeedText with the null pointer. The switch is enabled
// only when a feed source other than None exists.
void SettingsPage::LoadFollowingState()
{
    MDialog& window = Host().Dialog();
    AppFollowing* following = Host().Following();
    auto* follow = window.GetControlAs<CCheckButton>(control_id::kFollowApps);
    if (follow != nullptr) {
        follow->SetCheck(following != nullptr && following->Rules().enabled);
        follow->SetEnabled(following != nullptr && following->Source() != AppFollowing::Feed::None);
    }
    if (auto* status = dynamic_cast<MControlFont*>(window.GetControl(control_id::kFollowAppsStatus)))
        status->SetTitle(AppFeedText(following));
    if (auto* rules = window.GetControl(control_id::kAppRulesButton))
        rules->SetEnabled(following != nullptr);
}

// A failed SetEnabled shows why in a message; in every case the controls are then reloaded, so the
// switch ends up showing what the rules now hold rather than the click.
void SettingsPage::OnFollowAppsChanged(bool on)
{
    AppFollowing* following = Host().Following();
    QString why;
    if (following != nullptr && !following->SetEnabled(on, &why))
        Host().ShowMessage(GetText(text_id::kAppRulesCannotSave).arg(why), GetText(text_id::kAppRulesTitle),
                           kMessageBoxStyleOk);
    LoadFollowingState();
}

// The language is read before the titles are set and selected again at the end, so the selector
// keeps showing the current language after the texts are re-read.
void SettingsPage::ApplyTexts()
{
    MDialog& window = Host().Dialog();
    const int language = CurrentLanguage();
    // Control id and the text id of its label.
    const std::pair<int, int> labels[] = {
        {control_id::kLanguageLabel, text_id::kSettingsLanguage},
        {control_id::kStartupLabel, text_id::kSettingsStartup},
        {control_id::kAutorun, text_id::kSettingsAutorun},
        {control_id::kStartMinimised, text_id::kSettingsStartMinimised},
        {control_id::kCloseLabel, text_id::kSettingsCloseButton},
        {control_id::kCloseHidesToTray, text_id::kSettingsCloseHides},
        {control_id::kCloseExits, text_id::kSettingsCloseExits},
        {control_id::kFactoryReset, text_id::kFactoryResetTitle},
        {control_id::kKeyTest, text_id::kKeyTestTitle},
        {control_id::kAppRulesLabel, text_id::kAppRulesSection},
        {control_id::kFollowApps, text_id::kAppFollowSwitch},
        {control_id::kAppRulesButton, text_id::kAppRulesMenu},
        {control_id::kLightingSdkLabel, text_id::kSettingsLightingSdk},
        {control_id::kLightingSdkSwitch, text_id::kSettingsLightingSdkSwitch},
    };
    for (const auto& [id, textId] : labels) {
        // Controls that were not created, such as the lighting SDK pair or the factory reset
        // button, are simply skipped by the failed cast.
        if (auto* control = dynamic_cast<MControlFont*>(window.GetControl(id)))
            control->SetTitle(GetText(textId));
    }
    // Both check-again buttons share one title; the version buttons get theirs below with the
    // version filled in.
    for (const int id : {control_id::kSoftwareCheckAgain, control_id::kFirmwareCheckAgain}) {
        if (auto* control = dynamic_cast<MControlFont*>(window.GetControl(id)))
            control->SetTitle(GetText(text_id::kUpdateCheckButton));
    }
    if (auto* version = dynamic_cast<MControlFont*>(window.GetControl(control_id::kSoftwareCheck)))
        version->SetTitle(GetText(text_id::kUpdateProgramVersion).arg(Host().Config().version));
    // The remembered firmware version is applied again so the firmware button's title is rebuilt
    // in the new language.
    SetFirmwareVersion(m_firmwareVersion);
    LoadFollowingState();
    if (auto* languages = window.GetControlAs<MComboBox>(control_id::kLanguageSelector))
        languages->SetCurSel(languages->FindData(language));
}

// The version is kept even when the button is missing, so ApplyTexts can re-title it later; an
// empty version shows as "-".
void SettingsPage::SetFirmwareVersion(const QString& version)
{
    m_firmwareVersion = version;
    if (auto* button = dynamic_cast<MControlFont*>(Host().Dialog().GetControl(control_id::kFirmwareCheck)))
        button->SetTitle(GetText(text_id::kUpdateFirmwareVersion)
                             .arg(version.isEmpty() ? QStringLiteral("-") : version));
}

void SettingsPage::OnMessage(int id, int code, int value, const QString&)
{
    // Only activation notifications are handled; for the check buttons value is the new check
    // state and for the selector the chosen index.
    if (code != kNotifyActivated)
        return;
    switch (id) {
    case control_id::kLanguageSelector:
        OnLanguageChosen(value);
        break;
    case control_id::kAutorun:
        OnAutorunChanged(value != 0);
        break;
    case control_id::kStartMinimised:
        OnStartMinimisedChanged(value != 0);
        break;
    case control_id::kCloseHidesToTray:
    case control_id::kCloseExits:
        OnCloseBehaviourChosen();
        break;
    // The version button and the check-again button start the same check; the control's id goes
    // along so the host knows which one was pressed.
    case control_id::kSoftwareCheck:
    case control_id::kSoftwareCheckAgain:
        Host().OnUpdateCheckButton(id, TaskCode(UpdateTask::CheckSoftwareVersion));
        break;
    case control_id::kFirmwareCheck:
    case control_id::kFirmwareCheckAgain:
        Host().OnUpdateCheckButton(id, TaskCode(UpdateTask::CheckFirmwareVersion));
        break;
    case control_id::kFactoryReset:
        OnFactoryReset();
        break;
    case control_id::kLightingSdkSwitch:
        OnLightingSdkSwitched(value != 0);
        break;
    case control_id::kKeyTest:
        ShowKeyTestDlg(&Host().Dialog());
        break;
    case control_id::kFollowApps:
        OnFollowAppsChanged(value != 0);
        break;
    case control_id::kAppRulesButton:
        Host().OpenAppRules();
        // The switch and status are reloaded after the host's app rules window returns, since the
        // rules may have changed there.
        LoadFollowingState();
        break;
    // All three website links open the same address from the program's configuration.
    case control_id::kWebsiteLinkFirst:
    case control_id::kWebsiteLinkSecond:
    case control_id::kWebsiteLinkThird:
        Host().OpenWebAddress(Host().Config().websiteUrl);
        break;
    default:
        break;
    }
}

// The index is turned into a language id through the item's data; a value of zero or below is
// ignored and nothing is stored.
void SettingsPage::OnLanguageChosen(int index)
{
    auto* languages = Host().Dialog().GetControlAs<MComboBox>(control_id::kLanguageSelector);
    if (languages == nullptr)
        return;
    const int languageId = languages->GetItemData(index);
    if (languageId <= 0)
        return;
    // The language is set for the running program and stored before the host re-reads the texts of
    // every page.
    SetCurrentLanguage(languageId);
    Host().Settings().WriteLanguageSetting(languageId);
    Host().ApplyTexts();
}

void SettingsPage::OnAutorunChanged(bool on)
{
    MDialog& window = Host().Dialog();
    auto* minimised = window.GetControlAs<CCheckButton>(control_id::kStartMinimised);
    // Turning autorun on writes an entry pointing at the program; start-minimised is enabled only
    // if that write succeeded, and its stored value is left unchanged.
    if (on) {
        // A tick that did not make an entry would claim a start-up that never happens.
        const bool written = Host().Autostart().Write(Host().ProgramPath());
        if (!written) {
            if (auto* autorun = window.GetControlAs<CCheckButton>(control_id::kAutorun))
                autorun->SetCheck(false);
        }
        if (minimised != nullptr)
            minimised->SetEnabled(written);
        return;
    }
    // Turning autorun off also clears start-minimised, both on screen and in the stored settings,
    // before the entry is removed.
    if (minimised != nullptr) {
        minimised->SetCheck(false);
        minimised->SetEnabled(false);
    }
    Host().Settings().WriteSetting(QString::fromLatin1(setting_name::kAutorunMinimize), QStringLiteral("0"));
    Host().Autostart().Remove();
}

void SettingsPage::OnStartMinimisedChanged(bool on)
{
    Host().Settings().WriteSetting(QString::fromLatin1(setting_name::kAutorunMinimize),
                                   on ? QStringLiteral("1") : QStringLiteral("0"));
}

// Either radio button leads here; the state of the tray button alone decides, writing "1"
// (kExitModeHide) when checked and "0" otherwise.
void SettingsPage::OnCloseBehaviourChosen()
{
    auto* hides = Host().Dialog().GetControlAs<CCheckButton>(control_id::kCloseHidesToTray);
    const bool hide = hides != nullptr && hides->GetCheck();
    Host().Settings().WriteSetting(QString::fromLatin1(setting_name::kExitMode),
                                   hide ? QStringLiteral("1") : QStringLiteral("0"));
}

// The setting is written first because the callback starts or stops the server from the stored
// settings; a non-empty answer is the reason it cannot listen.
void SettingsPage::OnLightingSdkSwitched(bool on)
{
    if (!m_applyLightingSdk)
        return;
    const QString name = QString::fromLatin1(setting_name::kOpenRgbServer);
    Host().Settings().WriteSetting(name, on ? QStringLiteral("1") : QStringLiteral("0"));
    const QString why = m_applyLightingSdk();
    if (why.isEmpty())
        return;
    // A switch left on would claim a server nobody can reach.
    Host().Settings().WriteSetting(name, QStringLiteral("0"));
    if (auto* server = Host().Dialog().GetControlAs<CCheckButton>(control_id::kLightingSdkSwitch))
        server->SetCheck(false);
    Host().ShowMessage(GetText(text_id::kSettingsLightingSdkFailed).arg(why), GetText(text_id::kSettingsLightingSdk),
                       kMessageBoxStyleOk);
}

// The user must confirm with OK. The program's exit mode goes back to "0" and the controls are
// reloaded before the store reset; if that reset fails, the keyboard's own reset is never queued.
void SettingsPage::OnFactoryReset()
{
    if (!m_resetStore)
        return;
    if (Host().ShowMessage(GetText(text_id::kFactoryResetMessage), GetText(text_id::kFactoryResetTitle),
                           kMessageBoxStyleOkCancel) != kModalOk)
        return;
    Host().Settings().WriteSetting(QString::fromLatin1(setting_name::kExitMode), QStringLiteral("0"));
    LoadState();
    if (!m_resetStore())
        return;
    // The wait dialog is shown before the keyboard task is queued.
    Host().ShowWaitDialog();
    Host().QueueTask(Task(WholeKeyboardTask::FactoryReset));
}

} // namespace kx
