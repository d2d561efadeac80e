// Profiles as a feature: reading the keyboard starts with the profile list and the key tables.
#pragma once

#include "features/core/feature.h"

namespace kx {

class ProfileLoader;

class ProfilesFeature final : public Feature
{
public:
    explicit ProfilesFeature(ProfileLoader& loader) : m_loader(loader) {}

    const char* Name() const override { return "profiles"; }
    void Register(FeatureRegistrar& registrar) override;

private:
    ProfileLoader& m_loader;
};

} // namespace kx
