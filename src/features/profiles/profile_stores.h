// The tables of the settings database the profiles feature uses: the profile list, the
// configuration and key rows a profile starts with, and those the keys feature needs.
#pragma once

#include "features/keys/key_stores.h"
#include "store/config_store.h"
#include "store/key_assignment_store.h"
#include "store/macro_store.h"
#include "store/profile_store.h"
#include "store/store_transactions.h"
#include "store/store_with.h"

namespace kx {

struct ProfileStores
{
    template <StoreWith<ProfileStore, ConfigStore, KeyAssignmentStore, MacroStore, StoreTransactions> Db>
    ProfileStores(Db& db) : profiles(db), config(db), keys(db), macros(db), transactions(db)
    {
    }

    // The tables the keys feature uses, among these.
    KeyStores Keys() const { return KeyStores(keys, config, macros, profiles); }

    ProfileStore& profiles;
    ConfigStore& config;
    KeyAssignmentStore& keys;
    MacroStore& macros;
    StoreTransactions& transactions;
};

} // namespace kx
