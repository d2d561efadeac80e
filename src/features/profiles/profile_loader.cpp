// LoadProfiles: default profiles, the profile boxes, the active profile and the key tables.
#include "features/profiles/profile_loader.h"

#include "device/clock.h"
#include "device/device_views.h"
#include "features/keys/custom_key_editor.h"
#include "features/keys/key_table_device.h"
#include "features/profiles/profile_list.h"
#include "features/profiles/profile_names.h"
#include "features/profiles/profile_views.h"
#include "features/profiles/profile_stores.h"
#include "texts/text_ids.h"

namespace kx {

namespace {

constexpr int kProfileType = 1;

} // namespace

ProfileLoader::ProfileLoader(ProfileStores store, ProfileList& list, CustomKeyEditor& editor, KeyTableDevice& keys,
                             Clock& clock, UiDispatcher& dispatcher, ProfileViews& views, TextLookup text,
                             KeyItemsFn keyItems)
    : m_store(store), m_list(list), m_editor(editor), m_keys(keys), m_clock(clock), m_dispatcher(dispatcher),
      m_views(views), m_text(std::move(text)), m_keyItems(std::move(keyItems))
{
}

void ProfileLoader::CreateDefaultProfiles()
{
    const QString word = m_text ? m_text(text_id::kProfileNamePrefix) : QString();
    const std::vector<KeyItem> keys = m_keyItems ? m_keyItems() : std::vector<KeyItem>{};
    for (int n = 1; n <= kDefaultProfileCount; ++n) {
        ProfileRecord record;
        record.type = kProfileType;
        record.name = NumberedProfileName(word, n);
        const int id = m_store.profiles.AddProfile(record);
        if (id <= 0)
            continue; // a profile the store refused gets no rows
        InsertProfileRows(m_store, id, keys, m_hooks, n == 1 ? ConfigRowsOrder::Last : ConfigRowsOrder::First);
        if (n == 1)
            m_store.profiles.SetActiveProfile(id);
    }
}

int ProfileLoader::LoadProfiles()
{
    m_editor.ResetLayer();
    m_list.Reset({});

    std::vector<ProfileRecord> profiles;
    if (m_store.profiles.ListProfiles(profiles) <= 0) {
        CreateDefaultProfiles();
        m_store.profiles.ListProfiles(profiles);
    }

    const QString word = m_text ? m_text(text_id::kProfileNamePrefix) : QString();
    std::vector<ProfileItem> items;
    for (const ProfileRecord& profile : profiles)
        items.push_back({ProfileDisplayName(profile.name, word), profile.profile});
    m_list.Reset(items);
    const int selected = m_list.SelectId(m_store.profiles.GetActiveProfile());
    ProfileViews* views = &m_views;
    m_dispatcher.Post([views, items, selected] { views->ShowProfiles(items, selected); });

    // A keyboard that has just come up may answer with a partial table: read again, first
    // after a short and then after a long pause, and go on with what there is.
    const int profile = m_list.SelectedId();
    int keys = m_keys.ReadKeyTables(profile);
    if (keys < kKeysForTrustedRead) {
        m_clock.SleepMs(kFirstRetryWaitMs);
        keys = m_keys.ReadKeyTables(profile);
    }
    if (keys < kKeysForTrustedRead) {
        m_clock.SleepMs(kSecondRetryWaitMs);
        keys = m_keys.ReadKeyTables(profile);
    }
    return keys;
}

} // namespace kx
