// The configuration rows of the settings database: named values per profile (profile 0 holds
// the program-wide ones). Like every table store, a read that finds nothing returns false or 0
// and a failed write returns false; nothing throws.
#pragma once

#include <QString>

namespace kx {

class ConfigStore
{
public:
    virtual void InsertDefaultConfig(int profile) = 0;
    virtual bool SetConfig(int profile, const QString& key, const QString& value) = 0;
    virtual bool SetConfig(int profile, const QString& key, int value) = 0;
    virtual bool GetConfig(int profile, const QString& key, QString& value) = 0;
    // The stored number, 0 when the row is missing or not numeric.
    virtual int GetConfigNumber(int profile, const QString& key) = 0;

protected:
    ~ConfigStore() = default;
};

} // namespace kx
