// The tables of the settings database the keys feature uses: the key assignments, the stored key
// preset among the configuration rows, the macros keys play and the profile list the factory Fn
// layers are filled into.
#pragma once

#include "store/config_store.h"
#include "store/key_assignment_store.h"
#include "store/macro_store.h"
#include "store/profile_store.h"
#include "store/store_with.h"

namespace kx {

struct KeyStores
{
    template <StoreWith<KeyAssignmentStore, ConfigStore, MacroStore, ProfileStore> Db>
    KeyStores(Db& db) : keys(db), config(db), macros(db), profiles(db)
    {
    }
    KeyStores(KeyAssignmentStore& keyRows, ConfigStore& configRows, MacroStore& macroRows, ProfileStore& profileRows)
        : keys(keyRows), config(configRows), macros(macroRows), profiles(profileRows)
    {
    }

    KeyAssignmentStore& keys;
    ConfigStore& config;
    MacroStore& macros;
    ProfileStore& profiles;
};

} // namespace kx
