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
#include "features/lighting/lighting_logic.h"
#include "features/macros/macros_logic.h"
#include "features/music/music_logic.h"
#include "features/performance/perf_page_rules.h"
#include "features/performance/performance_logic.h"
#include "features/profiles/key_profile_core.h"
#include "store/keyboard_db.h"
#include "features/updates/updater.h"

namespace kx {

namespace {

PageFactory CustomKeyPageOver(FeatureLogic& logic)
{
    MacroPageViews* macroViews = logic.macroViews;
    const CustomKeyLogic keys{&logic.keyProfiles, &logic.keyPageViews, &logic.keyPicture, &KeyboardDB::Instance(),
                              [macroViews] {
                                  if (macroViews != nullptr)
                                      macroViews->ReloadPage();
                              }};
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
    KeyboardModel* picture = &logic.advancedKeyPicture;
    KeyboardModel* performancePicture = &logic.performancePicture;
    PerformanceLogic* performance = &logic.performance;
    KeyProfileCore* keys = &logic.keyProfiles;
    DeferredPageViews* views = &logic.keyPageViews;
    AdvancedTableFlags* flags = logic.advancedFlags;
    return [=](PageHost& host) {
        AdvancedKeyLogic advanced;
        advanced.db = &performance->context.db;
        advanced.keys = keys;
        advanced.flags = flags;
        advanced.picture = picture;
        // A pair key's values go on the performance picture, whose rows then go to the keyboard
        // (the bank it last reported).
        advanced.setPerformance = [performancePicture](const PairKeyPerformance& values) {
            performancePicture->SetKeyPerfInfo(values.keyCode, values.mode, values.actuation, values.press,
                                               values.release, 0);
        };
        advanced.syncPerformance = [&host, performancePicture, performance](int profile) {
            if (SyncRowsFromPicture(performance->context.db, profile, *performancePicture))
                host.QueueTask(Task(DeviceTask::SendKeyPerformance,
                                    TaskArgs{profile, 0, 0, performance->state.currentBank.load()}));
        };
        return std::make_unique<AdvancedKeyPage>(host, picture, advanced, views);
    };
}

PageFactory MacroPageOver(FeatureLogic& logic)
{
    MacrosLogic* macros = logic.macros;
    MacroPageViews* views = logic.macroViews;
    KeyProfileCore* profiles = &logic.keyProfiles;
    return [=](PageHost& host) {
        auto page = std::make_unique<MacroPage>(host, macros, views);
        page->SetProfileFiles(KeyboardDB::Instance(), *profiles);
        return page;
    };
}

PageFactory LightingPageOver(FeatureLogic& logic)
{
    KeyboardModel* picture = &logic.lightingPicture;
    LightingLogic* lighting = logic.lighting;
    LightingPageViews* views = logic.lightingViews;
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
    KeyboardModel* picture = &logic.performancePicture;
    PerformanceLogic* performance = &logic.performance;
    PerformancePageViews* views = &logic.performanceViews;
    return [=](PageHost& host) { return std::make_unique<PerformancePage>(host, picture, performance, views); };
}

PageFactory SettingsPageOver(FeatureLogic& logic)
{
    std::function<bool()> resetStore = logic.resetStore;
    return [resetStore](PageHost& host) { return std::make_unique<SettingsPage>(host, resetStore); };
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
        // The settings page's factory reset makes the settings file anew before task 12.
        {nullptr, page_item::kSettings, SettingsPageOver},
        // Light modes, per-key colours and their schemes, with the live colour mirror.
        {nullptr, page_item::kLighting, LightingPageOver},
        // Macros: the table on the keyboard (task 8 and applying a profile), the macro page.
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
