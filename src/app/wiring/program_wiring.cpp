// Wiring of the device side, the settings database and the key logic to the main window.
#include "app/wiring/program_wiring.h"

#include "app/core/language_texts.h"
#include "app/core/text_ids.h"
#include "app/keyboard_dlg.h"
#include "app/pages/custom_key/deferred_page_views.h"
#include "app/shell_device_views.h"
#include "app/ui/manager.h"
#include "app/wiring/simulator_menu.h"
#include "device/clock.h"
#include "device/device_runtime.h"
#include "device/device_type_store.h"
#include "device/hidapi_transport.h"
#include "device/model_table.h"
#include "device/qt_ui_dispatcher.h"
#include "dialogs/message_box.h"
#include "keyboard/keyboard_model.h"
#include "keyboard/layout_loader.h"
#include "platform/program_folders.h"
#include "platform/user_settings.h"
#include "profiles/key_profile_core.h"
#include "sim/simulator.h"
#include "store/keyboard_db.h"
#include "store/store_failure.h"

#include <atomic>

namespace kx {

namespace {

std::vector<LayoutModel> LayoutModels()
{
    std::vector<LayoutModel> models;
    for (const ModelRecord& row : ModelTable())
        models.push_back({row.modelId, row.displayName, row.modelKey});
    return models;
}

QString StoreFailureMessage(const StoreFailure& failure)
{
    // One arg() call with both values, so a "%2" inside the file name stays as it is.
    return GetText(text_id::kStoreCannotSave).arg(failure.path, GetText(StoreProblemTextId(failure.problem)));
}

} // namespace

struct ProgramWiring::Parts
{
    explicit Parts(KeyboardDlg& window, Simulator* simulation)
        : window(window), dataFolder(DataFolder(Manager::GetDeviceName())), deviceType(window.Settings()),
          views(window, GetText(text_id::kHidAccessHelp)), dispatcher(&window),
          runtime(simulation ? static_cast<HidTransport&>(simulation->Transport()) : hidapi(),
                  SteadyClock::Instance(), deviceType, views, dispatcher),
          layouts(ProgramFolder()),
          keyProfiles(KeyProfileContext{KeyboardDB::Instance(), runtime.Link(), SteadyClock::Instance(),
                                        dispatcher, pageViews, pageViews,
                                        [this](int code) { runtime.Tasks().QueueTask(code); },
                                        [](int id) { return GetText(id); }, KeyItemsOfPicture(keyPicture)})
    {
    }

    HidTransport& hidapi()
    {
        if (!hidapiTransport)
            hidapiTransport = std::make_unique<HidapiTransport>();
        return *hidapiTransport;
    }

    KeyboardDlg& window;
    QString dataFolder;
    std::unique_ptr<HidapiTransport> hidapiTransport;
    SettingsDeviceTypeStore<UserSettings> deviceType;
    ShellDeviceViews views;
    QtUiDispatcher dispatcher;
    DeviceRuntime runtime;
    LayoutLoader layouts;
    // The keyboard picture the key logic labels and the custom-key page shows.
    KeyboardModel keyPicture;
    // The custom-key page, once it exists.
    DeferredPageViews pageViews;
    KeyProfileCore keyProfiles;
    std::atomic<bool> storeFailureShown{false};
};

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
        m_parts->runtime.Stop();
        KeyboardDB::Instance().SetFailureHandler(nullptr);
    }
}

Simulator* ProgramWiring::Simulation()
{
    return m_simulator.get();
}

void ProgramWiring::ShowModelLayout(int modelId)
{
    if (m_parts)
        m_parts->layouts.LoadLayout(modelId);
}

void ProgramWiring::AttachWindow(KeyboardDlg& window)
{
    m_parts = std::make_unique<Parts>(window, m_simulator.get());
    Parts& p = *m_parts;

    KeyboardDB& db = KeyboardDB::Instance();
    db.SetFailureHandler([&p](const StoreFailure& failure) {
        // The store calls this on whichever thread met the problem; the user hears of it once.
        if (p.storeFailureShown.exchange(true))
            return;
        p.dispatcher.Post([&p, message = StoreFailureMessage(failure)] {
            ShowMessageBox(message, &p.window, GetText(text_id::kStoreCannotSaveTitle), kMessageBoxStyleOk);
        });
    });

    p.layouts.SetModels(LayoutModels());
    p.layouts.AddKeyboard(&p.keyPicture);
    LayoutHooks layoutHooks;
    layoutHooks.openModelDatabase = [&p](const LayoutModel& model) {
        KeyboardDB::Instance().SetModelId(model.modelId);
        KeyboardDB::Instance().OpenModelDatabase(p.dataFolder, model.displayName);
    };
    layoutHooks.clearKeyPositionMaps = [&p] { p.keyProfiles.keys.ClearPositions(); };
    p.layouts.SetHooks(std::move(layoutHooks));

    DiscoveryHooks discoveryHooks;
    discoveryHooks.loadLayout = [&p](const ModelRecord& model) { p.layouts.LoadLayout(model.modelId); };
    p.runtime.Discovery().SetHooks(std::move(discoveryHooks));

    p.keyProfiles.editor.SetPictures(&p.keyPicture, {});
    p.keyProfiles.Register(p.runtime.Worker());
    window.SetKeyLogic({&p.keyProfiles, &p.pageViews, &p.keyPicture});

    if (m_simulator) {
        auto* menu = new SimulatorMenu(*m_simulator, window); // owned by the window
        QObject::connect(&window, &KeyboardDlg::TextsApplied, menu, &SimulatorMenu::ApplyTexts);
    }

    for (const int code : m_earlyTasks)
        p.runtime.Tasks().QueueTask(code);
    m_earlyTasks.clear();
    if (m_startRequested)
        p.runtime.Start(m_simulator ? m_simulator->CreateHotplugSource() : nullptr);
}

void ProgramWiring::AddTask(int code)
{
    if (m_parts)
        m_parts->runtime.Tasks().QueueTask(code);
    else
        m_earlyTasks.push_back(code);
}

void ProgramWiring::StartWorker(int /*periodMs*/, int /*firstTask*/)
{
    // The runtime ticks every 10 ms and queues the first scan itself.
    if (!m_parts) {
        m_startRequested = true;
        return;
    }
    m_parts->runtime.Start(m_simulator ? m_simulator->CreateHotplugSource() : nullptr);
}

bool ProgramWiring::StopWorker(int /*waitMs*/)
{
    return m_parts ? m_parts->runtime.Stop() : true;
}

} // namespace kx
