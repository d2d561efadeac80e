// The features' worker side over their logic objects, without pages: what the window program and
// the command-line tool both register with the device worker (tasks, read and apply steps, idle
// work). The window adds its page-bound features after these.
#pragma once

#include "features/core/feature.h"
#include "keyboard/layout_loader.h"

#include <memory>
#include <vector>

namespace kx {

class KeyProfileCore;
class LightingLogic;
class MacrosLogic;
class PerformanceLogic;

struct WorkerFeatureLogic
{
    KeyProfileCore& keyProfiles;
    PerformanceLogic& performance;
    // None: the feature is left out.
    LightingLogic* lighting = nullptr;
    MacrosLogic* macros = nullptr;
};

// Keys and profiles, switch performance with the device options, lighting, then macros: the
// order they register in, which orders steps of the same rank and idle work.
std::vector<std::unique_ptr<Feature>> WorkerFeatures(const WorkerFeatureLogic& logic);

// The models the layout loader knows, from the keyboards' model table.
std::vector<LayoutModel> LayoutModelsOfModelTable();

} // namespace kx
