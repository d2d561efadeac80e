// The tables of the settings database the macros feature uses: the macros and their events, the
// key assignments that play them and the configuration rows.
#pragma once

#include "store/config_store.h"
#include "store/key_assignment_store.h"
#include "store/macro_store.h"
#include "store/store_with.h"

namespace kx {

struct MacroStores
{
    template <StoreWith<MacroStore, KeyAssignmentStore, ConfigStore> Db>
    MacroStores(Db& db) : macros(db), keys(db), config(db)
    {
    }

    MacroStore& macros;
    KeyAssignmentStore& keys;
    ConfigStore& config;
};

} // namespace kx
