// The profiles of the settings database: their names and which one is active. An insert returns
// the new id, or 0 when nothing was inserted (0 is never an id).
#pragma once

#include "store/records.h"

#include <QString>
#include <vector>

namespace kx {

class ProfileStore
{
public:
    virtual int AddProfile(const ProfileRecord& record) = 0;
    virtual bool DeleteProfile(int profile) = 0;
    virtual bool RenameProfile(int profile, const QString& name) = 0;
    virtual bool GetProfileName(int profile, QString& name) = 0;
    virtual int ListProfiles(std::vector<ProfileRecord>& list) = 0;
    virtual bool SetActiveProfile(int profile) = 0;
    virtual int GetActiveProfile() = 0;

protected:
    ~ProfileStore() = default;
};

} // namespace kx
