// The lighting SDK server put to work on the connected keyboard.
#include "features/openrgb/openrgb_bridge.h"

#include "device/block_transfer.h"
#include "device/device_link.h"
#include "features/lighting/light_page_rules.h"
#include "features/lighting/light_rows.h"
#include "features/lighting/lighting_logic.h"
#include "features/lighting/lighting_views.h"
#include "features/lighting/lighting_stores.h"
#include "keyboard/keyboard_model.h"
#include "protocol/colour_table_codec.h"
#include "protocol/frame.h"
#include "protocol/key_position_map.h"

namespace kx::orgb {

namespace {

class BridgeFeature final : public Feature
{
public:
    BridgeFeature(std::function<TaskResult()> stream, std::function<TaskResult()> restore,
                  std::function<TaskResult()> mode)
        : m_stream(std::move(stream)), m_restore(std::move(restore)), m_mode(std::move(mode))
    {
    }
    const char* Name() const override { return "lighting sdk"; }
    void Register(FeatureRegistrar& registrar) override
    {
        registrar.KeyboardTask(OpenRgbBridge::kStreamTask, [this](const TaskArgs&) { return m_stream(); });
        registrar.KeyboardTask(OpenRgbBridge::kRestoreTask, [this](const TaskArgs&) { return m_restore(); });
        registrar.KeyboardTask(OpenRgbBridge::kModeTask, [this](const TaskArgs&) { return m_mode(); });
    }

private:
    std::function<TaskResult()> m_stream;
    std::function<TaskResult()> m_restore;
    std::function<TaskResult()> m_mode;
};

} // namespace

OpenRgbBridge::OpenRgbBridge(BridgeContext context)
    : m_context(std::move(context)),
      m_server(ServerCallbacks{
          [this](std::uint32_t device, const std::vector<Rgb>& colours) { TakeColours(device, colours); },
          [this](std::uint32_t device) { TakeCustomMode(device); },
          [this](std::uint32_t device, std::uint32_t modeIndex, const ModeData& mode, bool save) {
              TakeMode(device, modeIndex, mode, save);
          },
          [this] { ClientsLeft(); }})
{
}

OpenRgbBridge::~OpenRgbBridge()
{
    Stop();
}

bool OpenRgbBridge::Apply(const BridgeSettings& settings, std::string* why)
{
    const bool wanted = settings.enabled;
    if (wanted == m_server.IsRunning() && (!wanted || settings == m_applied))
        return true;
    m_applied = settings;
    if (m_server.IsRunning()) {
        m_server.Stop();
        // Its clients are gone with it: the keyboard shows what is stored again.
        ClientsLeft();
    }
    if (!wanted)
        return true;
    if (m_server.Start(settings.port, settings.address)) {
        OfferKeyboard();
        return true;
    }
    if (why)
        *why = m_server.LastError();
    return false;
}

void OpenRgbBridge::Stop()
{
    m_server.Stop();
}

void OpenRgbBridge::GiveBackStoredMode()
{
    Restore();
}

void OpenRgbBridge::OfferKeyboard()
{
    if (!m_server.IsRunning())
        return;
    std::vector<ControllerData> controllers;
    std::vector<int> keys;
    std::size_t direct = 0;
    if (const std::optional<KeyboardFacts> facts = m_context.facts ? m_context.facts() : std::nullopt) {
        KeyboardController controller = DescribeKeyboard(*facts);
        keys = controller.ledKeyCodes;
        direct = controller.directMode;
        controllers.push_back(std::move(controller.data));
    }
    {
        std::lock_guard lock(m_mutex);
        m_ledKeyCodes = std::move(keys);
        m_directMode = direct;
    }
    // A keyboard that came (again) shows its stored light mode until colours are streamed anew.
    m_streaming = false;
    m_server.SetControllers(std::move(controllers));
}

void OpenRgbBridge::TakeColours(std::uint32_t device, const std::vector<Rgb>& colours)
{
    if (device != 0)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_newest = colours;
    }
    // While a client has one of the keyboard's own modes chosen, colours wait for "Direct".
    if (m_ownModeChosen)
        return;
    // One stream task at a time: it takes whatever is newest when it runs. Its reply frees the
    // way for the next one also when it was dropped (no keyboard) and never ran.
    if (!m_streamQueued.exchange(true))
        m_context.queueTask(Task(kStreamTask, {}, [this](const TaskResult&) { m_streamQueued = false; }));
}

void OpenRgbBridge::TakeCustomMode(std::uint32_t device)
{
    if (device != 0)
        return;
    std::size_t direct = 0;
    {
        std::lock_guard lock(m_mutex);
        direct = m_directMode;
    }
    m_ownModeChosen = false;
    m_server.SetActiveMode(device, static_cast<std::uint32_t>(direct));
    // The colours the client set so far go to the keyboard now, not at its next update.
    m_server.DeliverColoursAgain(device);
}

void OpenRgbBridge::TakeMode(std::uint32_t device, std::uint32_t modeIndex, const ModeData& mode, bool save)
{
    if (device != 0)
        return;
    bool ownMode = false;
    {
        std::lock_guard lock(m_mutex);
        ownMode = modeIndex != m_directMode;
        m_ownModeChosen = ownMode;
        if (ownMode) {
            // A client dragging a slider sends a stream of updates: only the newest one waits.
            // A save is never merged away.
            if (!save && !m_modeRequests.empty() && !m_modeRequests.back().save)
                m_modeRequests.back() = ModeRequest{mode, false};
            else
                m_modeRequests.push_back(ModeRequest{mode, save});
        } else {
            // Back to streaming: modes only tried and not yet shown are not shown at all.
            std::erase_if(m_modeRequests, [](const ModeRequest& request) { return !request.save; });
        }
    }
    if (ownMode)
        QueueModeTask();
    else
        m_server.DeliverColoursAgain(device);
}

void OpenRgbBridge::QueueModeTask()
{
    if (!m_modeQueued.exchange(true))
        m_context.queueTask(Task(kModeTask, {}, [this](const TaskResult&) { m_modeQueued = false; }));
}

void OpenRgbBridge::ClientsLeft()
{
    m_ownModeChosen = false;
    m_context.queueTask(Task(kRestoreTask));
}

TaskResult OpenRgbBridge::StreamNewest()
{
    m_streamQueued = false;
    if (m_ownModeChosen)
        return TaskResult::Done();
    ColourTable table;
    {
        // The lighting page's picture shows them too (it has its own lock).
        std::lock_guard lock(m_mutex);
        const KeyPositionMap& positions = m_context.lighting.context.positions;
        KeyboardModel& picture = m_context.lighting.context.picture;
        picture.EnterCriSec();
        for (std::size_t led = 0; led < m_newest.size() && led < m_ledKeyCodes.size(); ++led) {
            const Rgb& c = m_newest[led];
            const std::uint32_t packed = PackRgb({c.red, c.green, c.blue});
            table.SetColour(positions.PositionOf(m_ledKeyCodes[led]), packed);
            picture.SetKeyColor(m_ledKeyCodes[led], packed);
        }
        picture.LeaveCriSec();
    }
    if (!m_streaming) {
        m_unstoredModeShown = false;
        const TaskResult shown = m_context.lighting.mode.ShowStreamedColours(m_context.pageProfile());
        if (!shown.IsDone())
            return shown;
        m_streaming = true;
    }
    DeviceLink& link = m_context.lighting.context.link;
    const bool begun = SendBeginFrame(link);
    bool sent = true;
    for (int chunk = 0; chunk < colour_table::kChunks; ++chunk) {
        Frame frame = ColourChunkFrame(command::kMusicFrame, chunk, &table);
        sent = link.ExchangeFrame(frame) && sent;
    }
    const bool ended = SendEndFrame(link);
    if (!begun || !sent || !ended)
        return TaskResult::Failed(QStringLiteral("streamed colours"));
    return TaskResult::Done();
}

TaskResult OpenRgbBridge::Restore()
{
    if (!m_streaming && !m_unstoredModeShown)
        return TaskResult::Done();
    m_streaming = false;
    m_unstoredModeShown = false;
    // The lighting page shows the stored colours again.
    m_context.lighting.context.views.ReloadPage();
    return m_context.lighting.SendLightMode(m_context.pageProfile());
}

TaskResult OpenRgbBridge::ApplyClientMode()
{
    m_modeQueued = false;
    ModeRequest request;
    bool more = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_modeRequests.empty())
            return TaskResult::Done();
        request = std::move(m_modeRequests.front());
        m_modeRequests.pop_front();
        more = !m_modeRequests.empty();
    }
    const int profile = m_context.pageProfile();
    LightingStores store = m_context.lighting.context.store;
    const int mode = request.mode.value;
    LightRecord row;
    if (profile <= 0 || !store.lights.GetLight(profile, mode, row))
        return TaskResult::Failed(QStringLiteral("the profile has no light mode %1").arg(mode));
    PutClientMode(request.mode, row);
    m_streaming = false;
    if (!request.save) {
        // Tried, not kept: the stored mode comes back when the last client leaves.
        m_unstoredModeShown = true;
        const TaskResult shown = m_context.lighting.mode.ShowLightSettings(LightSettingsOf(mode, row, true));
        if (more)
            QueueModeTask();
        return shown;
    }
    // Kept as the lighting page keeps a mode chosen there, and sent by the same tasks.
    // A client that chose a mode wants to see it: lighting is switched on for it (off for "Off").
    m_unstoredModeShown = false;
    store.lights.UpdateLight(mode, row);
    int inEffect = SwitchLighting(store, profile, mode != light_mode::kOff);
    if (mode != light_mode::kOff)
        inEffect = ChooseLightMode(store, profile, mode);
    for (LightingTask task : LightModeTasks(inEffect))
        m_context.queueTask(Task(task, TaskArgs{profile, 0, 0, 0}));
    m_context.lighting.context.views.ReloadPage();
    // One request a task, queued behind the lighting tasks of this one.
    if (more)
        QueueModeTask();
    return TaskResult::Done();
}

std::unique_ptr<Feature> OpenRgbBridge::MakeFeature()
{
    return std::make_unique<BridgeFeature>([this] { return StreamNewest(); }, [this] { return Restore(); },
                                           [this] { return ApplyClientMode(); });
}

} // namespace kx::orgb
