// The per-key performance rows of the settings database: one row per profile and key.
#pragma once

#include "store/records.h"

#include <vector>

namespace kx {

class KeyPerfStore
{
public:
    virtual int CountKeyPerf(int profile) = 0;
    virtual bool InsertKeyPerf(const std::vector<KeyPerfRecord>& list) = 0;
    // Rows are found by (profile, key code); a key without a row is skipped.
    virtual bool UpdateKeyPerf(const std::vector<KeyPerfRecord>& list) = 0;
    virtual int ListKeyPerf(int profile, std::vector<KeyPerfRecord>& list) = 0;

protected:
    ~KeyPerfStore() = default;
};

} // namespace kx
