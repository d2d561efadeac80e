// Wiring of the device side, the settings database and the key logic to the main window.
#include "app/wiring/program_wiring.h"

#include "app/control_ids.h"
#include "app/keyboard_dlg.h"
#include "app/pages/shell_page.h"
#include "app/pages/updates/update_window.h"
#include "app/pages/custom_key/deferred_page_views.h"
#include "app/pages/lighting/lighting_page.h"
#include "app/pages/lighting/lighting_page_views.h"
#include "app/pages/macro/macro_page_views.h"
#include "app/pages/performance/performance_page.h"
#include "app/pages/performance/performance_page_views.h"
#include "app/shell_device_views.h"
#include "app/wiring/feature_list.h"
#include "app/wiring/simulator_menu.h"
#include "device/bootloader_probe.h"
#include "device/clock.h"
#include "device/device_runtime.h"
#include "device/device_type_store.h"
#include "device/hidapi_transport.h"
#include "device/model_table.h"
#include "device/qt_ui_dispatcher.h"
#include "features/app_profiles/app_following.h"
#include "features/app_profiles/app_rules_file.h"
#include "features/app_profiles/desktop/wlr_active_app_source.h"
#include "features/app_profiles/desktop/x11_active_app_source.h"
#include "features/bundle/feature_bundle.h"
#include "cli/bus/configurator_service.h"
#include "cli/bus/task_router.h"
#include "cli/bus/window_command_session.h"
#include "features/lighting/key_colours.h"
#include "features/lighting/light_rows.h"
#include "features/music/music_logic.h"
#include "features/openrgb/openrgb_bridge.h"
#include "features/music/pulse_capture.h"
#include "features/updates/updater.h"
#include "gui/dialogs/message_box.h"
#include "gui/profile_bar/profile_bar.h"
#include "gui/widgets/manager.h"
#include "keyboard/keyboard_pictures.h"
#include "keyboard/layout_file.h"
#include "platform/program_folders.h"
#include "platform/user_settings.h"
#include "sim/simulator.h"
#include "store/keyboard_db.h"
#include "store/store_failure.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>

#include <atomic>

namespace kx {

namespace {

QString KeyboardFailureMessage(const TaskResult& result)
{
    return GetText(text_id::kKeyboardCannotTakeChange).arg(result.why);
}

QString StoreFailureMessage(const StoreFailure& failure)
{
    // One arg() call with both values, so a "%2" inside the file name stays as it is.
    return GetText(text_id::kStoreCannotSave).arg(failure.path, GetText(StoreProblemTextId(failure.problem)));
}

// The update server and its key come from config.xml. A trial against a local test server may
// name both in KX_UPDATE_SERVER and KX_UPDATE_KEY, but only with the simulated keyboards: a real
// keyboard never takes firmware signed with a key from the environment.
UpdateSettings UpdateSettingsFor(const WindowConfig& config, const QString& dataFolder, bool simulated)
{
    UpdateSettings settings{config.upgradeUrl, config.updateKey, config.version, dataFolder};
    if (simulated && qEnvironmentVariableIsSet("KX_UPDATE_SERVER")) {
        settings.serverUrl = qEnvironmentVariable("KX_UPDATE_SERVER");
        settings.publicKey = qEnvironmentVariable("KX_UPDATE_KEY");
    }
    return settings;
}

// The lighting page's views, and news for one more listener each time the lighting logic has the
// page read the store again (the keyboard was read, a profile applied, a command changed it).
class LightingViewsTee final : public LightingViews
{
public:
    LightingViewsTee(LightingViews& page, std::function<void()> changed) : m_page(page), m_changed(std::move(changed)) {}
    void ReloadPage() override
    {
        m_page.ReloadPage();
        m_changed();
    }

private:
    LightingViews& m_page;
    std::function<void()> m_changed;
};

} // namespace

struct ProgramWiring::Parts
{
    Parts(KeyboardDlg& window, Simulator* simulation, TraceSink trace)
        : window(window), dataFolder(DataFolder(Manager::GetDeviceName())), deviceType(window.Settings()),
          views(window, GetText(text_id::kHidAccessHelp)), dispatcher(&window),
          runtime(Transport(simulation, std::move(trace)), SteadyClock::Instance(), deviceType, views, dispatcher),
          router([this](Task task) { runtime.Tasks().QueueTask(std::move(task)); }),
          bundle(FeatureBundleContext{
              db, runtime.Link(), SteadyClock::Instance(), dispatcher,
              BundleViews{pageViews, pageViews, performanceViews, lightingNews, macroViews, views}, pictures,
              [this](Task task) { router.Route(std::move(task)); }, [](int id) { return GetText(id); },
              ProgramFolder(), dataFolder,
              [this](const LayoutModel& model) {
                  dispatcher.Post([this, name = model.displayName] { views.SetModelName(name); });
              },
              [this](int layer, int bank) { dispatcher.Post([this, layer, bank] { busService.TellLayer(layer, bank); }); }})
    {
    }

    // The worker ends before anything it calls goes: the runtime is declared before the logic,
    // so without this it would be destroyed after it.
    ~Parts()
    {
        StopAndJoin();
        pageViews.AttachProfileBar(nullptr);
    }

    void StopAndJoin()
    {
        // A download in progress ends at once instead of holding up the worker's end.
        if (updater)
            updater->Cancel();
        // The server hands its clients' colours to the worker: it ends first.
        openRgb.Stop();
        runtime.Stop();
        runtime.Worker().Join();
        // A lighting program streaming until now leaves the keyboard as it was, as when it
        // disconnects.
        openRgb.GiveBackStoredMode();
        music.Stop();
    }

    HidTransport& hidapi()
    {
        if (!hidapiTransport)
            hidapiTransport = std::make_unique<HidapiTransport>();
        return *hidapiTransport;
    }

    // The simulated keyboards or hidapi, with every report traced when a sink is given.
    HidTransport& Transport(Simulator* simulation, TraceSink trace)
    {
        HidTransport& inner = simulation ? static_cast<HidTransport&>(simulation->Transport()) : hidapi();
        if (!trace)
            return inner;
        tracingTransport = std::make_unique<TracingTransport>(inner, SteadyClock::Instance(), std::move(trace));
        return *tracingTransport;
    }

    KeyboardDlg& window;
    QString dataFolder;
    // The settings database of the model in use; everything below uses it.
    KeyboardDB& db = KeyboardDB::Instance();
    std::unique_ptr<HidapiTransport> hidapiTransport;
    std::unique_ptr<TracingTransport> tracingTransport;
    SettingsDeviceTypeStore<UserSettings> deviceType;
    ShellDeviceViews views;
    QtUiDispatcher dispatcher;
    DeviceRuntime runtime;
    KeyboardPictures pictures;
    // The pages' views: the custom-key page (once it exists), the performance page (the layer
    // reports it reads switch the key pages' layer), the lighting and the macro page.
    DeferredPageViews pageViews;
    PerformancePageViews performanceViews{dispatcher, pictures.performance};
    LightingPageViews lightingViews{dispatcher};
    // The lighting SDK server describes the keyboard from the store: it describes it anew when
    // the light modes there change under the page (the first read fills them).
    LightingViewsTee lightingNews{lightingViews, [this] { dispatcher.Post([this] { openRgb.OfferKeyboard(); }); }};
    MacroPageViews macroViews{dispatcher};
    // The features' tasks go to the worker, or to a command from the session bus while it runs.
    TaskRouter router;
    FeatureBundle bundle;
    // The window program on the session bus: the tool's commands over these features.
    WindowCommandSession busSession{bundle, runtime.State(), router};
    ConfiguratorService busService{busSession};
    // The lighting SDK server other lighting programs speak (off unless the user turned it on).
    orgb::OpenRgbBridge openRgb{orgb::BridgeContext{
        bundle.lighting, [this] { return bundle.PageProfile(); },
        [this](Task task) { runtime.Tasks().QueueTask(std::move(task)); }, [this] { return KeyboardFacts(); }}};

    // The connected keyboard as the lighting SDK server describes it; none while there is none.
    std::optional<orgb::KeyboardFacts> KeyboardFacts()
    {
        const ModelRecord* model = FindModel(bundle.context.db.ModelId());
        if (!runtime.State().keyboardConnected || model == nullptr)
            return std::nullopt;
        const std::optional<LayoutFile> layout =
            ReadLayoutFile(ProgramFolder() + QStringLiteral("/layouts/") + model->modelKey + QStringLiteral(".xml"));
        if (!layout)
            return std::nullopt;
        orgb::KeyboardFacts facts;
        const int profile = bundle.PageProfile();
        facts.modelId = model->modelId;
        facts.keys = layout->keys;
        facts.light = layout->light;
        bundle.context.db.ListLights(profile, facts.lightRows);
        facts.currentMode = CurrentLightMode(bundle.context.db, profile);
        facts.keyColours = StoredKeyColours(bundle.context.db, profile);
        facts.text = [](int id) { return GetText(id); };
        return facts;
    }
    // Music lighting: the default output's monitor heard through the sound server, the picture
    // on the lighting picture's keys and streamed to the keyboard.
    MusicLogic music{MusicContext{
        db, runtime.Link(), bundle.keyProfiles.keys.Positions(), pictures.lighting,
        [this] { return bundle.PageProfile(); }, [this] { return bundle.layouts.State().rgbKeyboard; },
        [this] {
            const LayoutState layout = bundle.layouts.State();
            return MusicLayout{layout.matrixRows, layout.matrixColumns, layout.keyMatrix};
        },
        &runtime.State(),
        [] {
            auto capture = std::make_unique<PulseCapture>();
            capture->Start();
            return std::unique_ptr<SampleSource>(std::move(capture));
        }}};
    // Updates: the CH375 bootloader is reached through the transport's WCH devices; the window
    // shows the prompts, labels and progress.
    TransportCh375Port ch375{runtime.Link().Transport()};
    UpdateWindow updateWindow{window, window.Tasks()};
    std::unique_ptr<Updater> updater;
    // The profile boxes of every page, once the window exists.
    std::unique_ptr<ProfileBar> profileBar;
    // The user's settings file, for the lighting SDK server's settings the tool may change.
    QFileSystemWatcher settingsWatcher;
    // Profiles that follow the application in front: switched as the profile boxes switch, once
    // the keyboard is there and read.
    bool keyboardRead = false;
    AppFollowing following{
        FollowerContext{[this] { return bundle.keyProfiles.list.Items(); },
                        [this] { return bundle.keyProfiles.list.SelectedId(); },
                        [this](int id, TaskReply done) {
                            TaskReply told = done;
                            if (!bundle.keyProfiles.manager.SwitchProfile(id, std::move(done)))
                                told(TaskResult::Failed(QStringLiteral("no such profile")));
                        },
                        [this] { return keyboardRead && runtime.State().keyboardConnected.load(); },
                        QCoreApplication::applicationPid()},
        DefaultAppRulesPath()};
    std::atomic<bool> storeFailureShown{false};
    std::atomic<bool> keyboardFailureShown{false};
};

// Tells the user that settings cannot be saved and, where a fresh file mends it, offers one: the
// damaged file is kept aside under a dated name and the next read of the keyboard fills the new.
void ProgramWiring::OfferFreshSettings(Parts& p, const StoreFailure& failure)
{
    const QString title = GetText(text_id::kStoreCannotSaveTitle);
    QString message = StoreFailureMessage(failure);
    if (!SettingAsideCanMend(failure.problem)) {
        ShowMessageBox(message, &p.window, title, kMessageBoxStyleOk);
        return;
    }
    message += QStringLiteral("\n\n") + GetText(text_id::kStoreOfferFreshFile);
    if (ShowMessageBox(message, &p.window, title, kMessageBoxStyleOkCancel) != kModalOk)
        return;
    QString keptAs;
    if (!p.db.SetAsideDamagedFile(failure.path, &keptAs)) {
        ShowMessageBox(GetText(text_id::kStoreFreshFileRefused), &p.window, title, kMessageBoxStyleOk);
        return;
    }
    p.storeFailureShown = false; // a later problem is told again
    p.runtime.Tasks().QueueTask(DeviceTask::FullSync);
    ShowMessageBox(GetText(text_id::kStoreFreshFileMade).arg(keptAs), &p.window, title, kMessageBoxStyleOk);
}

ProgramWiring::ProgramWiring(std::optional<std::vector<int>> simulatedModels)
{
    if (simulatedModels) {
        m_simulator = std::make_unique<Simulator>(SteadyClock::Instance(), SimTiming{}, ProgramFolder(),
                                                  *simulatedModels);
        m_simulator->PlugAll();
    }
}

ProgramWiring::~ProgramWiring()
{
    // The worker stops (and joins) before the key logic and the views it calls go away, and
    // the process-wide database forgets the handler that points into them.
    if (m_parts) {
        m_parts->StopAndJoin();
        m_parts->db.SetFailureHandler(nullptr);
    }
}

Simulator* ProgramWiring::Simulation()
{
    return m_simulator.get();
}

QString ProgramWiring::ApplyLightingSdkSettings(Parts& p)
{
    // Off until the user turns it on; loopback only unless the user lets other machines in.
    UserSettings& settings = p.window.Settings();
    orgb::BridgeSettings server;
    server.enabled = settings.ReadSetting(QString::fromLatin1(setting_name::kOpenRgbServer)) == 1;
    const int port = settings.ReadSetting(QString::fromLatin1(setting_name::kOpenRgbPort));
    if (port > 0 && port <= 0xFFFF)
        server.port = static_cast<std::uint16_t>(port);
    if (settings.ReadSetting(QString::fromLatin1(setting_name::kOpenRgbAnyAddress)) == 1)
        server.address = "0.0.0.0";
    std::string why;
    if (p.openRgb.Apply(server, &why))
        return {};
    qWarning("The lighting SDK server did not start: %s", why.c_str());
    return QString::fromStdString(why);
}

void ProgramWiring::StartFollowingApplications(Parts& p)
{
    p.views.SetAfterSyncListener([&p] {
        p.keyboardRead = true;
        p.following.OnKeyboardReady();
    });
    p.busService.SetActiveAppFeed([&p](const QString& appId, const QString& title) {
        p.following.OnBusFeed(ActiveApp{appId, {}, title, 0});
    });
    // Under Wayland the X server (if any) sees only the X11 programs: its active window would
    // mislead. There a wlroots compositor lists its windows; other compositors tell no program,
    // and only a desktop script's feed on the session bus tells.
    std::vector<std::unique_ptr<ActiveAppSource>> desktop;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        desktop.push_back(std::make_unique<WlrActiveAppSource>(
            QStringList{QGuiApplication::desktopFileName(), QCoreApplication::applicationName(), executable}));
    } else if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        desktop.push_back(std::make_unique<X11ActiveAppSource>());
    }
    p.following.Start(std::move(desktop), p.busService.IsRegistered());
    // The settings page shows the switch as the rules file now has it.
    p.following.SetRulesListener([&p] {
        if (ShellPage* settings = p.window.PageOf(page_item::kSettings))
            settings->ApplyTexts();
    });
    p.window.SetAppFollowing(&p.following);
}

bool ProgramWiring::ServeOnBus(QDBusConnection bus, QString* why)
{
    if (!m_parts) {
        if (why)
            *why = QStringLiteral("no window yet");
        return false;
    }
    const bool registered = m_parts->busService.Register(std::move(bus), why);
    if (registered)
        m_parts->following.SetBusFeed(true);
    return registered;
}

FeatureSet::Registrations ProgramWiring::Registered() const
{
    return m_parts ? m_parts->bundle.features.Registered() : FeatureSet::Registrations{};
}

KeyboardDB& ProgramWiring::Store()
{
    return m_parts->db;
}

void ProgramWiring::ShowModelLayout(int modelId)
{
    if (m_parts) {
        m_parts->bundle.layouts.LoadLayout(modelId);
        m_parts->performanceViews.SetModel(modelId);
    }
}

void ProgramWiring::AttachWindow(KeyboardDlg& window)
{
    m_parts = std::make_unique<Parts>(window, m_simulator.get(), m_trace);
    Parts& p = *m_parts;

    p.db.SetFailureHandler([&p](const StoreFailure& failure) {
        // The store calls this on whichever thread met the problem; the user hears of it once.
        if (p.storeFailureShown.exchange(true))
            return;
        p.dispatcher.Post([&p, failure] { OfferFreshSettings(p, failure); });
    });

    DiscoveryHooks discoveryHooks;
    discoveryHooks.loadLayout = [&p](const ModelRecord& model) {
        p.bundle.layouts.LoadLayout(model.modelId);
        p.performanceViews.SetModel(model.modelId);
        p.dispatcher.Post([&p] {
            p.busService.TellKeyboard(true);
            p.openRgb.OfferKeyboard();
        });
    };
    discoveryHooks.noKeyboardLeft = [&p] {
        p.dispatcher.Post([&p] {
            p.keyboardRead = false;
            p.busService.TellKeyboard(false);
            p.openRgb.OfferKeyboard();
        });
    };
    p.runtime.Discovery().SetHooks(std::move(discoveryHooks));

    KeyProfileCore& keys = p.bundle.keyProfiles;
    ProfileBarHooks barHooks;
    // A switch made while the window is hidden or minimised (profiles following the application
    // in front) shows no wait dialog.
    barHooks.showWaitDialog = [&window] {
        if (window.isVisible() && !window.isMinimized())
            window.OpenWaitDlg();
    };
    barHooks.openAppRules = [&window] { window.OpenAppRules(); };
    p.profileBar = std::make_unique<ProfileBar>(window, keys.manager, keys.list, keys.state, std::move(barHooks));
    p.pageViews.AttachProfileBar(p.profileBar.get());
    // A profile chosen in the window's own boxes is news on the bus too.
    p.pageViews.SetProfileShownListener([&p] { p.dispatcher.Post([&p] { p.busService.TellActiveProfile(); }); });
    window.SetProfileBar(p.profileBar.get());
    FeatureLogic logic{p.bundle, p.pageViews, p.performanceViews, p.lightingViews, p.macroViews, [&p] {
                           // The key preset box shows its first item again.
                           if (!p.bundle.ResetStore())
                               return false;
                           p.pageViews.SelectPreset(0);
                           return true;
                       }};
    logic.music = &p.music;
    // Pages are built when first shown. Until then a reload still does what shows or runs
    // without the page: the window's device-option boxes, the worker's knowledge of the light
    // mode and music lighting following a stored music mode.
    p.performanceViews.SetReloadWithoutPage(
        [&p] { SelectStoredDeviceOptions(p.window, p.bundle.performance.context.store.config); });
    p.lightingViews.SetReloadWithoutPage([&p] { FollowStoredLightMode(p.bundle.lighting, &p.music); });
    logic.applyLightingSdk = [&p] { return ApplyLightingSdkSettings(p); };
    p.updater = std::make_unique<Updater>(UpdaterContext{
        UpdateSettingsFor(window.Services().config, p.dataFolder, m_simulator != nullptr), p.runtime.Link(),
        SteadyClock::Instance(), p.ch375, p.updateWindow, [](int id) { return GetText(id); },
        [&p] {
            // The model in use; the last one used while no keyboard is there.
            const int current = p.runtime.Link().CurrentModel();
            return current != 0 ? current : p.deviceType.ReadDeviceType();
        },
        &LaunchPkexecInstaller, HttpLimits{}});
    p.updateWindow.SetUpdater(p.updater.get());
    p.updateWindow.SetFirmwareVersionListener([&p](const QString& version) { p.busService.TellFirmwareVersion(version); });
    window.SetUpdatePromptHandler([&p](int kind, long long value) { return p.updateWindow.OnPrompt(kind, value); });
    logic.updater = p.updater.get();
    // The window's own features (music lighting, updates) after the bundle's.
    for (const FeatureEntry& entry : FeatureList()) {
        if (entry.features != nullptr) {
            for (std::unique_ptr<Feature>& feature : entry.features(logic))
                p.bundle.AddFeature(std::move(feature));
        }
        if (entry.page != nullptr)
            window.SetPageFactory(entry.pageItem, entry.page(logic));
    }
    p.bundle.features.SetFailureHandler([&p](int, const TaskResult& result) {
        // Called on the worker. Every change the keyboard did not take is told; those that fail
        // while the box is still open are told by that box.
        if (p.keyboardFailureShown.exchange(true))
            return;
        p.dispatcher.Post([&p, message = KeyboardFailureMessage(result)] {
            ShowMessageBox(message, &p.window, GetText(text_id::kKeyboardCannotTakeChangeTitle),
                           kMessageBoxStyleOk);
            p.keyboardFailureShown = false;
        });
    });
    p.bundle.AddFeature(p.openRgb.MakeFeature());
    p.bundle.features.Install(p.runtime.Worker());
    ApplyLightingSdkSettings(p);
    // "kelvaronix-cli openrgb" changes the settings file while the window runs: the server
    // follows. The folder is watched too, since a settings file is replaced rather than written.
    const QString settingsFile = window.Settings().FilePath();
    p.settingsWatcher.addPath(QFileInfo(settingsFile).absolutePath());
    p.settingsWatcher.addPath(settingsFile);
    const auto settingsChanged = [&p, settingsFile] {
        if (!p.settingsWatcher.files().contains(settingsFile) && QFileInfo::exists(settingsFile))
            p.settingsWatcher.addPath(settingsFile);
        ApplyLightingSdkSettings(p);
    };
    QObject::connect(&p.settingsWatcher, &QFileSystemWatcher::fileChanged, &window, settingsChanged);
    QObject::connect(&p.settingsWatcher, &QFileSystemWatcher::directoryChanged, &window, settingsChanged);
    window.SetViewState(&p.runtime.State());
    // Scripts and desktop shortcuts reach the running program on the user's session bus; without
    // one (or with the name taken) the program runs on all the same.
    ServeOnBus(QDBusConnection::sessionBus());
    StartFollowingApplications(p);

    if (m_simulator) {
        auto* menu = new SimulatorMenu(*m_simulator, window); // owned by the window
        QObject::connect(&window, &KeyboardDlg::TextsApplied, menu, &SimulatorMenu::ApplyTexts);
    }

    for (Task& task : m_earlyTasks)
        p.runtime.Tasks().QueueTask(std::move(task));
    m_earlyTasks.clear();
    if (m_startRequested) {
        p.runtime.Start(m_simulator ? m_simulator->CreateHotplugSource() : nullptr);
        ProbeBootloaders(p);
    }
}

void ProgramWiring::AddTask(Task task)
{
    if (m_parts)
        m_parts->runtime.Tasks().QueueTask(std::move(task));
    else
        m_earlyTasks.push_back(std::move(task));
}

void ProgramWiring::StartWorker(int /*periodMs*/, int /*firstTask*/)
{
    // The runtime ticks every 10 ms and queues the first scan itself.
    if (!m_parts) {
        m_startRequested = true;
        return;
    }
    m_parts->runtime.Start(m_simulator ? m_simulator->CreateHotplugSource() : nullptr);
    ProbeBootloaders(*m_parts);
}

void ProgramWiring::ProbeBootloaders(Parts& p)
{
    // A keyboard left in a bootloader by a failed update shows nowhere else: the window says so.
    const BootloaderFound found = ProbeForBootloader(p.runtime.Link());
    if (found.kind != 0)
        p.views.OnBootloaderFound(found.kind, found.which);
}

bool ProgramWiring::StopWorker(int /*waitMs*/)
{
    return m_parts ? m_parts->runtime.Stop() : true;
}

void ProgramWiring::EndDeviceSide()
{
    if (!m_parts)
        return;
    m_parts->StopAndJoin();
    m_parts->runtime.Discovery().ClearModelLists();
    m_parts->db.CloseDatabase();
}

} // namespace kx
