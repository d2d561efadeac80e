// The program's features in one list: each line names what a feature adds to the device worker
// (its tasks, steps and idle work) and the page that shows it.
#pragma once

#include "app/pages/page_table.h"
#include "features/core/feature.h"

#include <functional>
#include <memory>
#include <vector>

namespace kx {

class AdvancedTableFlags;
class DeferredPageViews;
class KeyboardModel;
class KeyProfileCore;
class LightingLogic;
class LightingPageViews;
class MacroPageViews;
class MacrosLogic;
class MusicLogic;
class PerformanceLogic;
class PerformancePageViews;
class Updater;

// The feature logic the wiring keeps for the program's run.
struct FeatureLogic
{
    KeyProfileCore& keyProfiles;
    DeferredPageViews& keyPageViews;
    // The keyboard pictures the layout loader fills, one for each page that shows the keyboard.
    KeyboardModel& keyPicture;
    KeyboardModel& advancedKeyPicture;
    KeyboardModel& lightingPicture;
    KeyboardModel& performancePicture;
    PerformanceLogic& performance;
    PerformancePageViews& performanceViews;
    // The program's side of a factory reset: the model's settings file made anew and its layout
    // loaded again; false when there is no model to reset.
    std::function<bool()> resetStore;
    // The lighting logic and the views it reports to (none: the page changes nothing).
    LightingLogic* lighting = nullptr;
    LightingPageViews* lightingViews = nullptr;
    // The music lighting the lighting page's music controls drive (none: no music lighting).
    MusicLogic* music = nullptr;
    // The marks of the advanced-key tables the next key-table write sends (none: the advanced-key
    // page shows its picture only).
    AdvancedTableFlags* advancedFlags = nullptr;
    // The macros of the model and the views the macro page gives them (none: an empty page).
    MacrosLogic* macros = nullptr;
    MacroPageViews* macroViews = nullptr;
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
