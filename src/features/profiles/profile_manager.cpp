// New, delete, rename and switch of profiles.
#include "features/profiles/profile_manager.h"

#include "device/device_task.h"
#include "device/device_views.h"
#include "features/core/whole_keyboard_tasks.h"
#include "features/profiles/profile_list.h"
#include "features/profiles/profile_names.h"
#include "features/profiles/profile_views.h"
#include "features/profiles/profile_stores.h"
#include "texts/text_ids.h"

namespace kx {

namespace {

constexpr int kProfileType = 1;

} // namespace

ProfileManager::ProfileManager(ProfileStores store, ProfileList& list, QueueTaskFn queueTask,
                               UiDispatcher& dispatcher, ProfileViews& views, TextLookup text,
                               KeyItemsFn keyItems)
    : m_store(store), m_list(list), m_queueTask(std::move(queueTask)), m_dispatcher(dispatcher), m_views(views),
      m_text(std::move(text)), m_keyItems(std::move(keyItems))
{
}

QString ProfileManager::ProfileWord() const
{
    return m_text ? m_text(text_id::kProfileNamePrefix) : QString();
}

void ProfileManager::Post(std::function<void(ProfileViews&)> call)
{
    ProfileViews* views = &m_views;
    m_dispatcher.Post([views, call = std::move(call)] { call(*views); });
}

void ProfileManager::ApplySelected(int profile, TaskReply onApplied)
{
    // The command's own profile, never the list's selection read again: the worker may refill
    // the list (and its selection) at any moment.
    if (profile <= 0)
        return;
    m_store.profiles.SetActiveProfile(profile);
    // Shown before the task is queued: the worker's close of the dialog is posted after it.
    Post([](ProfileViews& v) { v.ShowWaitDialog(); });
    if (m_queueTask)
        m_queueTask(Task(WholeKeyboardTask::ApplyProfile, TaskArgs{.profile = profile}, std::move(onApplied)));
}

int ProfileManager::NewProfile()
{
    const QString word = ProfileWord();
    ProfileRecord record;
    record.type = kProfileType;
    record.name = NewProfileName(word, m_list.Names());
    const int id = m_store.profiles.AddProfile(record);
    if (id <= 0)
        return 0;
    InsertProfileRows(m_store, id, m_keyItems ? m_keyItems() : std::vector<KeyItem>{}, m_hooks,
                      ConfigRowsOrder::Last);
    const int index = m_list.AddAndSelect({ProfileDisplayName(record.name, word), id});
    Post([items = m_list.Items(), index](ProfileViews& v) { v.ShowProfiles(items, index); });
    ApplySelected(id);
    return id;
}

int ProfileManager::NewProfileFilledBy(const QString& name, const std::function<bool(int profile)>& fill)
{
    ProfileRecord record;
    record.type = kProfileType;
    record.name = name;
    int id = 0;
    const bool made = m_store.transactions.RunTransaction([&] {
        id = m_store.profiles.AddProfile(record);
        if (id <= 0)
            return false;
        InsertProfileRows(m_store, id, m_keyItems ? m_keyItems() : std::vector<KeyItem>{}, m_hooks,
                          ConfigRowsOrder::Last);
        return !fill || fill(id);
    });
    if (!made)
        return 0;
    const int index = m_list.AddAndSelect({ProfileDisplayName(record.name, ProfileWord()), id});
    Post([items = m_list.Items(), index](ProfileViews& v) { v.ShowProfiles(items, index); });
    ApplySelected(id);
    return id;
}

bool ProfileManager::DeleteProfile()
{
    if (m_list.Count() <= 1) {
        Post([](ProfileViews& v) { v.ShowLastProfileRefused(); });
        return false;
    }
    const ProfileSelection selected = m_list.Selected();
    if (selected.index < 0 || !m_store.profiles.DeleteProfile(selected.id))
        return false;
    // By id, in one step: the worker may have refilled the list since the selection was read.
    ProfileRemoval removal = m_list.RemoveIdSelectingNeighbour(selected.id);
    // The neighbour the removal selected; when the list no longer held the profile, the first.
    int next = 0;
    if (removal.selectedIndex >= 0 && removal.selectedIndex < static_cast<int>(removal.items.size()))
        next = removal.items[static_cast<std::size_t>(removal.selectedIndex)].id;
    else if (!removal.items.empty())
        next = removal.items.front().id;
    Post([items = std::move(removal.items), index = removal.selectedIndex](ProfileViews& v) {
        v.ShowProfiles(items, index);
    });
    ApplySelected(next);
    return true;
}

void ProfileManager::RenameProfile(const QString& editedText)
{
    const auto [selectedIndex, id] = m_list.Selected();
    if (selectedIndex < 0 || id <= 0)
        return;
    QString shown = editedText;
    if (editedText.isEmpty() || !m_store.profiles.RenameProfile(id, editedText)) {
        // Nothing typed, or nothing stored: the box shows the stored name again, as the list
        // shows it.
        QString stored;
        m_store.profiles.GetProfileName(id, stored);
        shown = ProfileDisplayName(stored, ProfileWord());
    }
    const int index = m_list.SetTextOfId(id, shown);
    if (index >= 0)
        Post([index, shown](ProfileViews& v) { v.SetProfileText(index, shown); });
}

bool ProfileManager::SwitchProfile(int profileId, TaskReply onApplied)
{
    if (profileId <= 0)
        return false;
    const int index = m_list.SelectId(profileId);
    if (index < 0)
        return false;
    Post([index](ProfileViews& v) { v.SelectProfile(index); });
    ApplySelected(profileId, std::move(onApplied));
    return true;
}

} // namespace kx
