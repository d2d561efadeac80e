// The tables of the settings database the lighting feature uses: the light modes and per-key
// colours, the lighting switch among the configuration rows, and the music layer a new profile
// starts with.
#pragma once

#include "store/config_store.h"
#include "store/light_store.h"
#include "store/music_layer_store.h"
#include "store/store_transactions.h"
#include "store/store_with.h"

namespace kx {

struct LightingStores
{
    template <StoreWith<LightStore, ConfigStore, MusicLayerStore, StoreTransactions> Db>
    LightingStores(Db& db) : lights(db), config(db), musicLayers(db), transactions(db)
    {
    }

    LightStore& lights;
    ConfigStore& config;
    MusicLayerStore& musicLayers;
    StoreTransactions& transactions;
};

} // namespace kx
