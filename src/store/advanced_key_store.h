// The advanced keys of the settings database and their key items. An insert returns the new id,
// or 0 when nothing was inserted.
#pragma once

#include "store/records.h"

#include <vector>

namespace kx {

class AdvancedKeyStore
{
public:
    virtual int AddAdvancedKey(const AdvancedKeyRecord& record) = 0;
    virtual int ListAdvancedKeys(int profile, std::vector<AdvancedKeyRecord>& list) = 0;
    virtual bool GetAdvancedKey(int id, AdvancedKeyRecord& record) = 0;
    virtual bool UpdateAdvancedKey(int id, const AdvancedKeyRecord& record) = 0;
    // Removes the key and its items; the result reports the key's own row.
    virtual bool DeleteAdvancedKey(int id) = 0;
    virtual int AddKeyItem(const KeyItemRecord& record) = 0;
    virtual bool DeleteKeyItems(int id) = 0;
    virtual int ListKeyItems(int id, std::vector<KeyItemRecord>& list) = 0;

protected:
    ~AdvancedKeyStore() = default;
};

} // namespace kx
