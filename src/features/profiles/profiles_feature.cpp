// What the profile list registers with the worker.
#include "features/profiles/profiles_feature.h"

#include "features/profiles/profile_loader.h"

namespace kx {

void ProfilesFeature::Register(FeatureRegistrar& registrar)
{
    registrar.ReadStep(read_step::kProfiles, [this](ReadScope) {
        m_loader.LoadProfiles();
        return TaskResult::Done();
    });
}

} // namespace kx
