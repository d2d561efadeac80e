// What the profile logic asks of the five profile boxes and the dialogs around them. Always
// called on the UI thread, through the UI dispatcher, in the order the changes happened.
#pragma once

#include "features/profiles/profile_list.h"

#include <vector>

namespace kx {

class ProfileViews
{
public:
    virtual ~ProfileViews() = default;

    // All five boxes hold these items (text = display name, item data = id) and select the
    // index (-1: nothing).
    virtual void ShowProfiles(const std::vector<ProfileItem>& items, int selectedIndex) = 0;
    // All five boxes select the index.
    virtual void SelectProfile(int index) = 0;
    // All five boxes show the text for the item at the index (also the box that was edited).
    virtual void SetProfileText(int index, const QString& text) = 0;
    // The wait dialog; the worker closes it when the queued task is done.
    virtual void ShowWaitDialog() = 0;
    // The message box of language texts 220 and 221: the last profile cannot be deleted.
    virtual void ShowLastProfileRefused() = 0;
};

} // namespace kx
