// Default rows of a new profile.
#include "features/profiles/profile_defaults.h"

#include "features/keys/key_assignment_rules.h"
#include "store/keyboard_db.h"

namespace kx {

void InsertDefaultKeyAssignments(KeyboardDB& db, int profile, const std::vector<KeyItem>& keys)
{
    if (profile <= 0 || keys.empty() || db.CountKeyAssignments(profile) > 0)
        return;
    db.InsertKeyAssignments(NewProfileKeyRows(profile, keys, FactoryFnLayers::Read(db)));
}

void InsertProfileRows(KeyboardDB& db, int profile, const std::vector<KeyItem>& keys,
                       const ProfileRowHooks& hooks, ConfigRowsOrder order)
{
    if (order == ConfigRowsOrder::First)
        db.InsertDefaultConfig(profile);
    InsertDefaultKeyAssignments(db, profile, keys);
    if (hooks.insertPerformanceRows)
        hooks.insertPerformanceRows(profile);
    if (hooks.insertLightRows)
        hooks.insertLightRows(profile);
    if (order == ConfigRowsOrder::Last)
        db.InsertDefaultConfig(profile);
}

} // namespace kx
