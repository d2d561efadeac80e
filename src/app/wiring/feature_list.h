// The program's features in one list: each line names what a feature adds to the device worker
// (its tasks, steps and idle work) and the page that shows it.
#pragma once

#include "app/pages/page_table.h"
#include "features/core/feature.h"

#include <functional>
#include <memory>
#include <vector>

namespace kx {

class DeferredPageViews;
class FeatureBundle;
class LightingPageViews;
class MacroPageViews;
class MusicLogic;
class PerformancePageViews;
class Updater;

// The feature logic the wiring keeps for the program's run, and the views the pages give it.
struct FeatureLogic
{
    FeatureBundle& bundle;
    DeferredPageViews& keyPageViews;
    PerformancePageViews& performanceViews;
    LightingPageViews& lightingViews;
    MacroPageViews& macroViews;
    // The program's side of a factory reset: the model's settings file made anew and its layout
    // loaded again; false when there is no model to reset.
    std::function<bool()> resetStore;
    // Runs the lighting SDK server as the stored settings say; why it cannot listen, or empty
    // (none: the settings page offers no switch for it).
    std::function<QString()> applyLightingSdk = {};
    // The music lighting the lighting page's music controls drive (none: no music lighting).
    MusicLogic* music = nullptr;
    // Version checks, downloads and flashing (none: the update buttons do nothing).
    Updater* updater = nullptr;
};

struct FeatureEntry
{
    // The features' worker side (none: a page whose feature has not landed yet, or whose worker
    // side is in WorkerFeatures, shared with the command-line tool).
    std::vector<std::unique_ptr<Feature>> (*features)(FeatureLogic& logic);
    // The tab item of the feature's page, and its factory over the logic (none: the page
    // table's own factory stands).
    int pageItem;
    PageFactory (*page)(FeatureLogic& logic);
};

const std::vector<FeatureEntry>& FeatureList();

} // namespace kx
