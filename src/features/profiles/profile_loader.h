// The profile initialisation (LoadProfiles) on the device worker: the default profiles of a new
// store, the list and its active profile, and the keyboard's key tables read into the store.
#pragma once

#include "features/keys/key_action_codec.h"
#include "features/profiles/profile_defaults.h"
#include "features/profiles/profile_stores.h"

namespace kx {

class Clock;
class CustomKeyEditor;
class KeyTableDevice;
class ProfileList;
class ProfileViews;
class UiDispatcher;

class ProfileLoader
{
public:
    // The key position map is trusted from this many keys on; below it the read is repeated.
    static constexpr int kKeysForTrustedRead = 60;
    static constexpr int kFirstRetryWaitMs = 100;
    static constexpr int kSecondRetryWaitMs = 1000;
    static constexpr int kDefaultProfileCount = 3;

    ProfileLoader(ProfileStores store, ProfileList& list, CustomKeyEditor& editor, KeyTableDevice& keys,
                  Clock& clock, UiDispatcher& dispatcher, ProfileViews& views, TextLookup text,
                  KeyItemsFn keyItems);

    void SetRowHooks(ProfileRowHooks hooks) { m_hooks = std::move(hooks); }

    // Returns the number of keys the key position map holds after the last read.
    int LoadProfiles();

private:
    void CreateDefaultProfiles();

    ProfileStores m_store;
    ProfileList& m_list;
    CustomKeyEditor& m_editor;
    KeyTableDevice& m_keys;
    Clock& m_clock;
    UiDispatcher& m_dispatcher;
    ProfileViews& m_views;
    TextLookup m_text;
    KeyItemsFn m_keyItems;
    ProfileRowHooks m_hooks;
};

} // namespace kx
