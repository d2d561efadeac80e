// The rows a profile is created with: key assignments now, and the rows of the features that
// join later (per-key performance, light modes and the music layer) through hooks.
#pragma once

#include "keyboard/key_item.h"
#include "features/profiles/profile_stores.h"

#include <functional>
#include <vector>

namespace kx {


// The keys of the keyboard picture (the layout's key items) at the time a profile is created.
using KeyItemsFn = std::function<std::vector<KeyItem>()>;

struct ProfileRowHooks
{
    // Default per-key performance rows of a new profile.
    std::function<void(int profile)> insertPerformanceRows;
    // Default light rows and the music layer of a new profile.
    std::function<void(int profile)> insertLightRows;
};

// The assignment rows of a new profile, only when the profile has none yet.
void InsertDefaultKeyAssignments(ProfileStores store, int profile, const std::vector<KeyItem>& keys);

// Every default row of a profile. The configuration rows come first or last: the first default
// profile and new profiles get them last, the second and third default profiles first.
enum class ConfigRowsOrder
{
    First,
    Last,
};
void InsertProfileRows(ProfileStores store, int profile, const std::vector<KeyItem>& keys,
                       const ProfileRowHooks& hooks, ConfigRowsOrder order);

} // namespace kx
