// Every feature's logic and device side put together once, below the pages: the layouts, keys and
// profiles, advanced keys, performance, lighting and macros, cross-wired (the rows a new profile
// starts with, the advanced-key tables before every key-table write, the layer the keyboard
// reports, the pages' profile) and registered with the worker. The window program, the
// command-line tool and the whole-session test each hold one; what differs is only where the
// features report (views), where tasks go and which database and folders they use.
#pragma once

#include "features/advanced/advanced_key_assigner.h"
#include "features/advanced/advanced_key_device.h"
#include "features/core/feature_set.h"
#include "features/lighting/lighting_logic.h"
#include "features/macros/macros_logic.h"
#include "features/performance/performance_logic.h"
#include "features/profiles/key_profile_core.h"
#include "keyboard/keyboard_pictures.h"
#include "keyboard/layout_loader.h"

#include <QString>
#include <functional>

namespace kx {

class Clock;
class DeviceLink;
class KeyboardDB;
class KeyPageViews;
class LightingViews;
class MacroViews;
class PerformanceViews;
class ProfileViews;
class SyncViews;
class UiDispatcher;

// Where each feature shows what it does.
struct BundleViews
{
    KeyPageViews& keys;
    ProfileViews& profiles;
    PerformanceViews& performance;
    LightingViews& lighting;
    MacroViews& macros;
    SyncViews& sync;
};

struct FeatureBundleContext
{
    KeyboardDB& db;
    DeviceLink& link;
    Clock& clock;
    UiDispatcher& dispatcher;
    BundleViews views;
    KeyboardPictures& pictures;
    // Where the logic's tasks go: the worker's queue, or the tool's own list.
    std::function<void(Task)> queueTask;
    std::function<QString(int textId)> text;
    // The shipped files (layouts, default light settings) and the folder of the settings files.
    QString programFolder;
    QString dataFolder;
    // The model whose layout was loaded, to name it (none: not shown).
    std::function<void(const LayoutModel&)> showModelName;
    // The keyboard reported a switch of its layer and bank with its Fn key (worker thread; none:
    // nobody else is told).
    std::function<void(int layer, int bank)> layerReported = {};
};

class FeatureBundle
{
public:
    explicit FeatureBundle(const FeatureBundleContext& context);
    ~FeatureBundle();
    FeatureBundle(const FeatureBundle&) = delete;
    FeatureBundle& operator=(const FeatureBundle&) = delete;

    // The profile the pages' profile boxes show (0: none).
    int PageProfile() const { return keyProfiles.state.pageProfile.load(); }
    // The settings page's factory reset, its program side: the model's settings file made anew
    // and its layout loaded again, so the pictures and key positions start afresh. False when no
    // model is open.
    bool ResetStore();
    // A pair key (rapid switch, SOCD, one-key switch) brings its keys' performance values: they go
    // into the performance rows, and those to the bank the keyboard last reported.
    void SetPairKeyPerformance(const PairKeyPerformance& values);
    void SyncPairKeyPerformance(int profile);
    // A feature of the window's own (music lighting, updates), registered after the bundle's.
    void AddFeature(std::unique_ptr<Feature> feature) { features.Add(std::move(feature)); }

    FeatureBundleContext context;
    LayoutLoader layouts;
    KeyProfileCore keyProfiles;
    AdvancedKeyDevice advancedKeys;
    PerformanceLogic performance;
    LightingLogic lighting;
    MacrosLogic macros;
    FeatureSet features;
};

} // namespace kx
