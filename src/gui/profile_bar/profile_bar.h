// The profile bar the pages share: the five profile boxes kept in step, the more-profile menu of
// each (new, delete, rename) and switching by picking in any box. It shows what the profile logic
// reports and forwards the user's commands to it.
#pragma once

#include "features/profiles/profile_views.h"
#include "gui/profile_bar/profile_boxes.h"

#include <functional>

namespace kx {

class MComboBox;
class MControl;
class MDialog;
class ProfileList;
class ProfileManager;
struct KeyPageState;

// What the bar asks of the window around it.
struct ProfileBarHooks
{
    // The wait dialog, shown while the worker applies a profile; the worker closes it.
    std::function<void()> showWaitDialog;
    // A message box; unset: the program's message box over the window.
    std::function<int(const QString& message, const QString& title, int style)> messageBox;
    // The profile menu; unset: the widget layer's pop-up menu.
    ProfileMenuFn chooseCommand;
    // The application rules; unset: the menu does not offer them.
    std::function<void()> openAppRules;
};

class ProfileBar final : public ProfileViews
{
public:
    ProfileBar(MDialog& dialog, ProfileManager& manager, ProfileList& list, KeyPageState& state,
               ProfileBarHooks hooks = {});
    ProfileBar(const ProfileBar&) = delete;
    ProfileBar& operator=(const ProfileBar&) = delete;

    // A page's box and its more-profile button (may be null) join the bar.
    void Add(MComboBox* box, int boxId, MControl* moreButton);
    // A notification of a box or a more-profile button; false when the id is none of them.
    bool OnMessage(int id, int code, int value, const QString& text);
    // Default profile names follow the language.
    void ApplyTexts();
    // The menu command of a box's more-profile button: new, delete or rename.
    void RunCommand(int boxId, int command);

    ProfileBoxes& Boxes() { return m_boxes; }

    // ProfileViews
    void ShowProfiles(const std::vector<ProfileItem>& items, int selectedIndex) override;
    void SelectProfile(int index) override;
    void SetProfileText(int index, const QString& text) override;
    void ShowWaitDialog() override;
    void ShowLastProfileRefused() override;

private:
    void OnBox(int boxId, int code, const QString& text);

    MDialog& m_dialog;
    ProfileManager& m_manager;
    ProfileList& m_list;
    KeyPageState& m_state;
    ProfileBarHooks m_hooks;
    ProfileBoxes m_boxes;
    // The word default names were last shown with.
    QString m_profileWord;
};

} // namespace kx
