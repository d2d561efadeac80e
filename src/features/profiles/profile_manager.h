// The profile commands of the five pages (new, delete, rename, switch), run on the UI thread: they
// change the store and the profile list, and leave the keyboard to applying the profile (task 6).
#pragma once

#include "features/keys/custom_key_editor.h"
#include "features/profiles/profile_defaults.h"
#include "features/profiles/profile_stores.h"

#include <QString>

namespace kx {

class ProfileList;
class ProfileViews;
class UiDispatcher;

class ProfileManager
{
public:
    ProfileManager(ProfileStores store, ProfileList& list, QueueTaskFn queueTask, UiDispatcher& dispatcher,
                   ProfileViews& views, TextLookup text, KeyItemsFn keyItems);

    void SetRowHooks(ProfileRowHooks hooks) { m_hooks = std::move(hooks); }

    // Menu item 101: "<word> <n>" with the first free n, its default rows, made active and
    // selected; applying the profile (task 6) sends it. Returns the new id, 0 when the store
    // refused it.
    int NewProfile();
    // A profile made from outside data (an imported file): stored with the name as given, its
    // default rows, then fill(new id) adds what it carries; all of it one transaction, so when
    // fill or any write fails nothing of the new profile stays. Then, like a new profile, it is
    // made active and selected and applying the profile (task 6) sends it. Returns the new id, 0
    // when nothing was made.
    int NewProfileFilledBy(const QString& name, const std::function<bool(int profile)>& fill);
    // Menu item 102: deletes the selected profile; the last one is refused with a message.
    bool DeleteProfile();
    // End of editing a box's name (code 29): empty text puts the name back, other text is
    // stored as typed.
    void RenameProfile(const QString& editedText);
    // A selection change in any box (its item data). Nothing for an id <= 0. onApplied hears
    // how applying the profile went (not called when false is returned).
    bool SwitchProfile(int profileId, TaskReply onApplied = {});

private:
    QString ProfileWord() const;
    void Post(std::function<void(ProfileViews&)> call);
    // Marks the command's profile active, shows the wait dialog and queues applying it (task 6).
    void ApplySelected(int profile, TaskReply onApplied = {});

    ProfileStores m_store;
    ProfileList& m_list;
    QueueTaskFn m_queueTask;
    UiDispatcher& m_dispatcher;
    ProfileViews& m_views;
    TextLookup m_text;
    KeyItemsFn m_keyItems;
    ProfileRowHooks m_hooks;
};

} // namespace kx
