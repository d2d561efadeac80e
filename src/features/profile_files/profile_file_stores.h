// The tables of the settings database a profile file is made from and written into.
#pragma once

#include "store/advanced_key_store.h"
#include "store/key_assignment_store.h"
#include "store/key_perf_store.h"
#include "store/light_store.h"
#include "store/macro_store.h"
#include "store/store_with.h"

namespace kx {

struct ProfileFileStores
{
    template <StoreWith<KeyAssignmentStore, KeyPerfStore, AdvancedKeyStore, MacroStore, LightStore> Db>
    ProfileFileStores(Db& db) : keys(db), keyPerf(db), advancedKeys(db), macros(db), lights(db)
    {
    }

    KeyAssignmentStore& keys;
    KeyPerfStore& keyPerf;
    AdvancedKeyStore& advancedKeys;
    MacroStore& macros;
    LightStore& lights;
};

} // namespace kx
