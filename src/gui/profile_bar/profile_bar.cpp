// The profile bar: its boxes, menus and the commands they start.
#include "gui/profile_bar/profile_bar.h"

#include "features/keys/key_page_state.h"
#include "features/profiles/profile_list.h"
#include "features/profiles/profile_manager.h"
#include "features/profiles/profile_names.h"
#include "gui/dialogs/message_box.h"
#include "gui/profile_bar/profile_bar_ids.h"
#include "gui/widgets/combo_controls.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/menu_wnd.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

namespace kx {

namespace {

// The widget layer's pop-up menu under the button.
int PopupProfileMenu(QWidget* owner, const std::vector<ProfileMenuItem>& items, const QPoint& at)
{
    // A fresh menu is built each time with the given commands. Its result is the chosen command,
    // which RunCommand ignores when it matches no case.
    MenuWnd menu;
    menu.Create(owner);
    for (const ProfileMenuItem& item : items)
        menu.AddMenu(item.command, item.text);
    return menu.TrackPopupMenu(at);
}

} // namespace

ProfileBar::ProfileBar(MDialog& dialog, ProfileManager& manager, ProfileList& list, KeyPageState& state,
                       ProfileBarHooks hooks)
    : m_dialog(dialog), m_manager(manager), m_list(list), m_state(state), m_hooks(std::move(hooks)),
      m_boxes(dialog)
{
}

void ProfileBar::Add(MComboBox* box, int boxId, MControl* moreButton)
{
    m_boxes.Add(box, boxId, moreButton);
}

bool ProfileBar::OnMessage(int id, int code, int, const QString& text)
{
    // Box notifications are checked first, then the more-profile buttons.
    if (m_boxes.IsBox(id)) {
        OnBox(id, code, text);
        return true;
    }
    const int boxId = m_boxes.BoxOfMoreButton(id);
    // 0 means the id is neither a box nor a more-profile button, so the caller can route the
    // message elsewhere.
    if (boxId == 0)
        return false;
    if (code == kNotifyActivated) {
        ProfileMenuFn choose = m_hooks.chooseCommand;
        // With no chooseCommand hook, the menu falls back to the pop-up menu owned by the dialog.
        if (!choose) {
            QWidget* owner = &m_dialog;
            choose = [owner](const std::vector<ProfileMenuItem>& items, const QPoint& at) {
                return PopupProfileMenu(owner, items, at);
            };
        }
        if (m_hooks.openAppRules) {
            // The application rules below the profile commands.
            choose = [choose](std::vector<ProfileMenuItem> items, const QPoint& at) {
                items.push_back({profile_command::kAppRules, GetText(text_id::kAppRulesMenu)});
                return choose(items, at);
            };
        }
        // OpenMenu returns 0 when the box is missing or has no chooser, and 0 matches no command
        // in RunCommand.
        RunCommand(boxId, m_boxes.OpenMenu(boxId, choose));
    }
    // Other codes from a more-profile button are still reported as handled.
    return true;
}

void ProfileBar::OnBox(int boxId, int code, const QString& text)
{
    if (code == kNotifyEditEnd) {
        // The manager is given only the new text and no box or index.
        m_manager.RenameProfile(text);
        return;
    }
    if (code != kNotifyActivated)
        return;
    MComboBox* box = m_boxes.Box(boxId);
    if (box == nullptr)
        return;
    // A box's item data holds the profile id, which ProfileBoxes::Fill stores with each name.
    const int id = box->GetItemData(box->GetCurSel());
    // Picking the profile already shown is no change: nothing to apply.
    if (id == m_state.pageProfile)
        return;
    // When the switch is refused, the box goes back to the list's selected index.
    if (!m_manager.SwitchProfile(id)) {
        // The box moved on its own; it shows the pages' profile again.
        box->SetCurSel(m_list.SelectedIndex());
    }
}

void ProfileBar::RunCommand(int boxId, int command)
{
    switch (command) {
    case profile_command::kNew:
        m_manager.NewProfile();
        break;
    case profile_command::kDelete:
        m_manager.DeleteProfile();
        break;
    case profile_command::kRename:
        m_boxes.StartRename(boxId);
        break;
    case profile_command::kAppRules:
        if (m_hooks.openAppRules)
            m_hooks.openAppRules();
        break;
    default:
        break;
    }
}

void ProfileBar::ApplyTexts()
{
    // Default profile names follow the language: the word they were shown with gives way to the
    // new one; other names are shown as stored.
    const QString word = GetText(text_id::kProfileNamePrefix);
    // An unchanged word needs no relabelling.
    if (word == m_profileWord)
        return;
    const std::vector<ProfileItem> items = m_list.Items();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const QString& shown = items[static_cast<std::size_t>(i)].displayName;
        QString relabelled = ProfileDisplayName(shown, word);
        // A name shown with the previous word gets the new word in its place. For example, with
        // old word "Profile" and new word "Perfil", "Profile 2" becomes "Perfil 2". Other names
        // keep what ProfileDisplayName makes of them.
        if (!m_profileWord.isEmpty() && shown.startsWith(m_profileWord))
            relabelled = word + shown.mid(m_profileWord.size());
        if (relabelled != shown) {
            // The list and the boxes are both updated so they keep showing the same names.
            m_list.SetText(i, relabelled);
            m_boxes.SetText(i, relabelled);
        }
    }
    m_profileWord = word;
}

void ProfileBar::ShowProfiles(const std::vector<ProfileItem>& items, int selectedIndex)
{
    // The word is recorded on the first show, so a later ApplyTexts knows which prefix to replace.
    if (m_profileWord.isEmpty())
        m_profileWord = GetText(text_id::kProfileNamePrefix);
    m_boxes.ShowProfiles(items, selectedIndex);
}

void ProfileBar::SelectProfile(int index)
{
    m_boxes.Select(index);
}

void ProfileBar::SetProfileText(int index, const QString& text)
{
    m_boxes.SetText(index, text);
}

void ProfileBar::ShowWaitDialog()
{
    // Without the hook, nothing is shown.
    if (m_hooks.showWaitDialog)
        m_hooks.showWaitDialog();
}

void ProfileBar::ShowLastProfileRefused()
{
    const QString message = GetText(text_id::kDeleteLastProfileMessage);
    const QString title = GetText(text_id::kDeleteLastProfileTitle);
    // The hook takes precedence, and the program's message box over the dialog is the fallback.
    if (m_hooks.messageBox)
        m_hooks.messageBox(message, title, kMessageBoxStyleOk);
    else
        ShowMessageBox(message, &m_dialog, title, kMessageBoxStyleOk);
}

} // namespace kx
