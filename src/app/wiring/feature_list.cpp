// The program's features, one line each.
#include "app/wiring/feature_list.h"

#include "app/control_ids.h"
#include "app/pages/advanced_key/advanced_key_page.h"
#include "app/pages/custom_key/deferred_page_views.h"
#include "app/pages/custom_key_page.h"
#include "app/pages/lighting/lighting_page.h"
#include "app/pages/macro/macro_page.h"
#include "app/pages/macro/macro_page_views.h"
#include "app/pages/performance/performance_page.h"
#include "app/pages/settings_page.h"
#include "features/bundle/feature_bundle.h"
#include "features/music/music_logic.h"
#include "features/updates/updater.h"
#include "store/keyboard_db.h"

namespace kx {

namespace {

PageFactory CustomKeyPageOver(FeatureLogic& logic)
{
    MacroPageViews* macroViews = &logic.macroViews;
    FeatureBundle& bundle = logic.bundle;
    const CustomKeyLogic keys{&bundle.keyProfiles, &logic.keyPageViews, &bundle.context.pictures.keys,
                              bundle.context.db, [macroViews] { macroViews->ReloadPage(); }};
    return [keys](PageHost& host) { return std::make_unique<CustomKeyPage>(host, keys); };
}

template <typename PageType>
PageFactory PageOver(KeyboardModel& picture)
{
    KeyboardModel* model = &picture;
    return [model](PageHost& host) { return std::make_unique<PageType>(host, model); };
}

PageFactory AdvancedKeyPageOver(FeatureLogic& logic)
{
    FeatureBundle* bundle = &logic.bundle;
    DeferredPageViews* views = &logic.keyPageViews;
    return [=](PageHost& host) {
        AdvancedKeyLogic advanced;
        advanced.store.emplace(bundle->context.db);
        advanced.keys = &bundle->keyProfiles;
        advanced.flags = &bundle->advancedKeys.Flags();
        advanced.picture = &bundle->context.pictures.advancedKeys;
        advanced.setPerformance = [bundle](const PairKeyPerformance& values) { bundle->SetPairKeyPerformance(values); };
        advanced.syncPerformance = [bundle](int profile) { bundle->SyncPairKeyPerformance(profile); };
        return std::make_unique<AdvancedKeyPage>(host, advanced.picture, advanced, views);
    };
}

PageFactory MacroPageOver(FeatureLogic& logic)
{
    FeatureBundle* bundle = &logic.bundle;
    MacroPageViews* views = &logic.macroViews;
    return [=](PageHost& host) {
        auto page = std::make_unique<MacroPage>(host, &bundle->macros, views);
        page->SetProfileFiles(bundle->context.db, bundle->keyProfiles);
        return page;
    };
}

PageFactory LightingPageOver(FeatureLogic& logic)
{
    KeyboardModel* picture = &logic.bundle.context.pictures.lighting;
    LightingLogic* lighting = &logic.bundle.lighting;
    LightingPageViews* views = &logic.lightingViews;
    MusicLogic* music = logic.music;
    return [=](PageHost& host) {
        auto page = std::make_unique<LightingPage>(host, picture, lighting, views);
        page->SetMusic(music);
        return page;
    };
}

std::vector<std::unique_ptr<Feature>> Music(FeatureLogic& logic)
{
    std::vector<std::unique_ptr<Feature>> features;
    if (logic.music != nullptr)
        features.push_back(logic.music->MakeFeature());
    return features;
}

PageFactory PerformancePageOver(FeatureLogic& logic)
{
    KeyboardModel* picture = &logic.bundle.context.pictures.performance;
    PerformanceLogic* performance = &logic.bundle.performance;
    PerformancePageViews* views = &logic.performanceViews;
    return [=](PageHost& host) { return std::make_unique<PerformancePage>(host, picture, performance, views); };
}

PageFactory SettingsPageOver(FeatureLogic& logic)
{
    std::function<bool()> resetStore = logic.resetStore;
    std::function<QString()> applyLightingSdk = logic.applyLightingSdk;
    return [resetStore, applyLightingSdk](PageHost& host) {
        return std::make_unique<SettingsPage>(host, resetStore, applyLightingSdk);
    };
}

std::vector<std::unique_ptr<Feature>> Updates(FeatureLogic& logic)
{
    std::vector<std::unique_ptr<Feature>> features;
    if (logic.updater != nullptr)
        features.push_back(logic.updater->MakeFeature());
    return features;
}

} // namespace

const std::vector<FeatureEntry>& FeatureList()
{
    static const std::vector<FeatureEntry> list = {
        // The worker side of keys and profiles, performance, lighting and macros is
        // WorkerFeatures (features/worker), which the command-line tool shares; their pages are
        // here. Keys and profiles share one core; the custom-key page also keeps the profile bar.
        {nullptr, page_item::kCustomKeys, CustomKeyPageOver},
        // Switch performance and the device options, with the live-report poll.
        {nullptr, page_item::kPerformance, PerformancePageOver},
        // The settings page's factory reset makes the settings file anew before the keyboard's reset (task 12).
        {nullptr, page_item::kSettings, SettingsPageOver},
        // Light modes, per-key colours and their schemes, with the live colour mirror.
        {nullptr, page_item::kLighting, LightingPageOver},
        // Macros: the macro table on the keyboard (sent on its own and when a profile is applied), the
        // macro page.
        {nullptr, page_item::kMacros, MacroPageOver},
        // Music lighting: the capture and the Visualizer, streaming key colours while the mode
        // is on; its controls sit on the lighting page.
        {Music, page_item::kLighting, nullptr},
        // Advanced keys: the page and its editor over the key logic; their tables go with every
        // key-table write.
        {nullptr, page_item::kAdvancedKeys, AdvancedKeyPageOver},
        // Program and firmware updates: checks, verified downloads, flashing and recovery; the
        // controls sit on the settings page.
        {Updates, page_item::kSettings, nullptr},
    };
    return list;
}

} // namespace kx
