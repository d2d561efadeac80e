// The shared worker-side features.
#include "features/worker/worker_features.h"

#include "device/model_table.h"

#include "features/lighting/lighting_logic.h"
#include "features/macros/macros_logic.h"
#include "features/performance/performance_logic.h"
#include "features/profiles/key_profile_core.h"

namespace kx {

// Builds a fresh list on each call; the key profile logic can give several features, and they lead
// the list because every later feature is appended after them.
std::vector<std::unique_ptr<Feature>> WorkerFeatures(const WorkerFeatureLogic& logic)
{
    std::vector<std::unique_ptr<Feature>> features = logic.keyProfiles.MakeFeatures();
    features.push_back(logic.performance.MakeFeature());
    // A null lighting or macros pointer just leaves that feature out; the performance feature is
    // added in every case.
    if (logic.lighting != nullptr)
        features.push_back(logic.lighting->MakeFeature());
    if (logic.macros != nullptr)
        features.push_back(logic.macros->MakeFeature());
    return features;
}

std::vector<LayoutModel> LayoutModelsOfModelTable()
{
    std::vector<LayoutModel> models;
    // One layout model per model table row, in the table's order, carrying only the row's id,
    // display name and model key.
    for (const ModelRecord& row : ModelTable())
        models.push_back({row.modelId, row.displayName, row.modelKey});
    return models;
}

} // namespace kx
