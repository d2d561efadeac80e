// The tables of the settings database the performance feature uses: the per-key performance
// rows and the configuration rows of the device options.
#pragma once

#include "store/config_store.h"
#include "store/key_perf_store.h"
#include "store/store_with.h"

namespace kx {

struct PerformanceStores
{
    template <StoreWith<KeyPerfStore, ConfigStore> Db> PerformanceStores(Db& db) : keyPerf(db), config(db) {}

    KeyPerfStore& keyPerf;
    ConfigStore& config;
};

} // namespace kx
