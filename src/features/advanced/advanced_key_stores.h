// The tables of the settings database the advanced-key feature uses: the advanced keys and their
// key items, the key assignments that point at them and the configuration rows.
#pragma once

#include "store/advanced_key_store.h"
#include "store/config_store.h"
#include "store/key_assignment_store.h"
#include "store/store_with.h"

namespace kx {

struct AdvancedKeyStores
{
    template <StoreWith<AdvancedKeyStore, KeyAssignmentStore, ConfigStore> Db>
    AdvancedKeyStores(Db& db) : advancedKeys(db), keys(db), config(db)
    {
    }

    AdvancedKeyStore& advancedKeys;
    KeyAssignmentStore& keys;
    ConfigStore& config;
};

} // namespace kx
