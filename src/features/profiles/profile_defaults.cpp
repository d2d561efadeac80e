// Default rows of a new profile.
#include "features/profiles/profile_defaults.h"

#include "features/keys/key_assignment_rules.h"
#include "features/profiles/profile_stores.h"

namespace kx {

void InsertDefaultKeyAssignments(ProfileStores store, int profile, const std::vector<KeyItem>& keys)
{
    // Nothing is inserted for a non-positive id, an empty key list, or a profile that already has
    // assignment rows. Because of this, calling it twice adds no duplicate rows.
    if (profile <= 0 || keys.empty() || store.keys.CountKeyAssignments(profile) > 0)
        return;
    store.keys.InsertKeyAssignments(NewProfileKeyRows(profile, keys, FactoryFnLayers::Read(store.keys)));
}

void InsertProfileRows(ProfileStores store, int profile, const std::vector<KeyItem>& keys,
                       const ProfileRowHooks& hooks, ConfigRowsOrder order)
{
    // With First, the configuration rows go in before the key rows. With Last, they go in after
    // the light rows. A hook that is not set is skipped.
    if (order == ConfigRowsOrder::First)
        store.config.InsertDefaultConfig(profile);
    InsertDefaultKeyAssignments(store, profile, keys);
    if (hooks.insertPerformanceRows)
        hooks.insertPerformanceRows(profile);
    if (hooks.insertLightRows)
        hooks.insertLightRows(profile);
    if (order == ConfigRowsOrder::Last)
        store.config.InsertDefaultConfig(profile);
}

} // namespace kx
