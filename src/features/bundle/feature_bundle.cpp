// The features put together once.
#include "features/bundle/feature_bundle.h"

#include "device/model_table.h"
#include "features/macros/macro_tasks.h"
#include "features/performance/key_perf_edits.h"
#include "features/performance/performance_views.h"
#include "features/performance/performance_tasks.h"
#include "features/worker/worker_features.h"
#include "store/keyboard_db.h"

#include <QDir>

namespace kx {

FeatureBundle::FeatureBundle(const FeatureBundleContext& c)
    : context(c), layouts(c.programFolder),
      keyProfiles(KeyProfileContext{c.db, c.link, c.clock, c.dispatcher, c.views.keys, c.views.profiles,
                                    c.queueTask, c.text, KeyItemsOfPicture(c.pictures.keys)}),
      advancedKeys(c.link, c.db),
      performance(PerformanceContext{c.db, c.link, c.clock, keyProfiles.keys.Positions(), c.views.performance,
                                     [this] { return PageProfile(); },
                                     [this](int layer) {
                                         keyProfiles.editor.SelectLayer(layer);
                                         if (context.layerReported)
                                             context.layerReported(layer, performance.state.currentBank.load());
                                     },
                                     [this] { keyProfiles.editor.RefreshPage(); },
                                     [this] { return context.pictures.performance.KeyCodes(); }}),
      // Stored colours go only to keyboards the layout marks as RGB.
      lighting(LightingContext{c.db, c.link, c.clock, keyProfiles.keys.Positions(), c.pictures.lighting,
                               c.views.lighting, [this] { return PageProfile(); },
                               [this] { return layouts.State().rgbKeyboard; },
                               [this] { return layouts.State().brightnessMax; },
                               c.programFolder + QStringLiteral("/profile/default_light.xml")}),
      // Keys that play a macro are relabelled on the key pages, and a deleted macro's keys go to
      // the keyboard again.
      macros(MacrosContext{c.db, c.link, c.views.macros,
                           MacroBookHooks{c.queueTask, [this] { keyProfiles.editor.RefreshPage(); },
                                          [this] { return PageProfile(); }}}),
      features(c.link, c.clock, c.dispatcher, c.views.sync)
{
    layouts.SetModels(LayoutModelsOfModelTable());
    for (KeyboardModel* picture : context.pictures.All())
        layouts.AddKeyboard(picture);
    LayoutHooks layoutHooks;
    layoutHooks.showModelName = context.showModelName;
    layoutHooks.openModelDatabase = [this](const LayoutModel& model) {
        context.db.SetModelId(model.modelId);
        QDir().mkpath(context.dataFolder + QStringLiteral("/db"));
        context.db.OpenModelDatabase(context.dataFolder, model.displayName);
    };
    layoutHooks.clearKeyPositionMaps = [this] { keyProfiles.keys.ClearPositions(); };
    layouts.SetHooks(std::move(layoutHooks));

    // The custom-key page's picture is labelled, and the advanced-key page's with it; a key that
    // plays a macro sends the macro table and a preset the device options; every key-table write
    // sends the advanced-key tables first; a new profile starts with performance and light rows.
    keyProfiles.editor.SetPictures(&context.pictures.keys, {&context.pictures.advancedKeys});
    keyProfiles.editor.SetRequests({
        .sendMacroTable = [queue = c.queueTask] { queue(Task(MacroTask::SendMacroTable)); },
        .sendDeviceOptions = [queue = c.queueTask] { queue(Task(PerformanceTask::SendDeviceOptions)); },
    });
    keyProfiles.keys.SetAdvancedKeyTableSender(advancedKeys.Sender());
    ProfileRowHooks rowHooks;
    rowHooks.insertPerformanceRows = [this](int profile) { performance.InsertDefaultRows(profile); };
    rowHooks.insertLightRows = [this](int profile) { lighting.InsertDefaultRows(profile); };
    keyProfiles.manager.SetRowHooks(rowHooks);
    keyProfiles.loader.SetRowHooks(rowHooks);

    for (std::unique_ptr<Feature>& feature :
         WorkerFeatures(WorkerFeatureLogic{keyProfiles, performance, &lighting, &macros}))
        features.Add(std::move(feature));
}

FeatureBundle::~FeatureBundle() = default;

bool FeatureBundle::ResetStore()
{
    // The database takes its own lock, so the worker waits for the new file.
    const int modelId = context.db.ModelId();
    const ModelRecord* model = FindModel(modelId);
    if (model == nullptr || !context.db.ResetModelDatabase(context.dataFolder, model->displayName))
        return false;
    layouts.LoadLayout(modelId);
    return true;
}

void FeatureBundle::SetPairKeyPerformance(const PairKeyPerformance& values)
{
    ChangeKeyPerf(performance.context.store.keyPerf, values.profile, std::vector<int>{values.keyCode},
                  perf_change::PairKey(values.mode, values.actuation, values.press, values.release));
}

void FeatureBundle::SyncPairKeyPerformance(int profile)
{
    if (profile <= 0 || performance.context.store.keyPerf.CountKeyPerf(profile) <= 0)
        return;
    // The performance page shows the pair keys' new values.
    performance.context.views.ReloadPage();
    context.queueTask(
        Task(PerformanceTask::SendKeyPerformance, TaskArgs{profile, 0, 0, performance.state.currentBank.load()}));
}

} // namespace kx
