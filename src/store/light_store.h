// The light modes of the settings database, per profile, and the per-key colours of the
// user-defined mode.
#pragma once

#include "store/records.h"

#include <vector>

namespace kx {

class LightStore
{
public:
    virtual int CountLights(int profile) = 0;
    virtual int AddLight(const LightRecord& record) = 0;
    virtual bool UpdateLight(int mode, const LightRecord& record) = 0;
    virtual bool SetActiveLightMode(int profile, int mode) = 0;
    virtual int GetActiveLightMode(int profile) = 0;
    virtual bool GetLight(int profile, int mode, LightRecord& record) = 0;
    virtual int ListLights(int profile, std::vector<LightRecord>& list) = 0;
    virtual int AddUserLightColours(const std::vector<UserLightColourRecord>& list) = 0;
    virtual bool DeleteUserLightColours(int userlightId) = 0;
    virtual int ListUserLightColours(int userlightId, std::vector<UserLightColourRecord>& list) = 0;

protected:
    ~LightStore() = default;
};

} // namespace kx
