// The lighting SDK server put to work on the connected keyboard.
#include "features/openrgb/openrgb_bridge.h"

#include "device/block_transfer.h"
#include "device/device_link.h"
#include "features/lighting/lighting_logic.h"
#include "features/lighting/lighting_views.h"
#include "keyboard/keyboard_model.h"
#include "protocol/colour_table_codec.h"
#include "protocol/frame.h"
#include "protocol/key_position_map.h"

namespace kx::orgb {

namespace {

class BridgeFeature final : public Feature
{
public:
    BridgeFeature(std::function<TaskResult()> stream, std::function<TaskResult()> restore)
        : m_stream(std::move(stream)), m_restore(std::move(restore))
    {
    }
    const char* Name() const override { return "lighting sdk"; }
    void Register(FeatureRegistrar& registrar) override
    {
        registrar.KeyboardTask(OpenRgbBridge::kStreamTask, [this](const TaskArgs&) { return m_stream(); });
        registrar.KeyboardTask(OpenRgbBridge::kRestoreTask, [this](const TaskArgs&) { return m_restore(); });
    }

private:
    std::function<TaskResult()> m_stream;
    std::function<TaskResult()> m_restore;
};

} // namespace

OpenRgbBridge::OpenRgbBridge(BridgeContext context)
    : m_context(std::move(context)),
      m_server(ServerCallbacks{[this](std::uint32_t device, const std::vector<Rgb>& colours) { TakeColours(device, colours); },
                               [](std::uint32_t) {},
                               [](std::uint32_t, std::uint32_t, const ModeData&, bool) {},
                               [this] { ClientsLeft(); }})
{
}

OpenRgbBridge::~OpenRgbBridge()
{
    Stop();
}

bool OpenRgbBridge::Start(const BridgeSettings& settings, std::string* why)
{
    if (!settings.enabled)
        return true;
    OfferKeyboard();
    if (m_server.Start(settings.port, settings.address))
        return true;
    if (why)
        *why = m_server.LastError();
    return false;
}

void OpenRgbBridge::Stop()
{
    m_server.Stop();
}

void OpenRgbBridge::OfferKeyboard()
{
    std::vector<ControllerData> controllers;
    std::vector<int> keys;
    if (const std::optional<KeyboardFacts> facts = m_context.facts ? m_context.facts() : std::nullopt) {
        KeyboardController controller = DescribeKeyboard(*facts);
        keys = controller.ledKeyCodes;
        controllers.push_back(std::move(controller.data));
    }
    {
        std::lock_guard lock(m_mutex);
        m_ledKeyCodes = std::move(keys);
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
    // One stream task at a time: it takes whatever is newest when it runs. Its reply frees the
    // way for the next one also when it was dropped (no keyboard) and never ran.
    if (!m_streamQueued.exchange(true))
        m_context.queueTask(Task(kStreamTask, {}, [this](const TaskResult&) { m_streamQueued = false; }));
}

void OpenRgbBridge::ClientsLeft()
{
    m_context.queueTask(Task(kRestoreTask));
}

TaskResult OpenRgbBridge::StreamNewest()
{
    m_streamQueued = false;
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
    if (!m_streaming)
        return TaskResult::Done();
    m_streaming = false;
    // The lighting page shows the stored colours again.
    m_context.lighting.context.views.ReloadPage();
    return m_context.lighting.SendLightMode(m_context.pageProfile());
}

std::unique_ptr<Feature> OpenRgbBridge::MakeFeature()
{
    return std::make_unique<BridgeFeature>([this] { return StreamNewest(); }, [this] { return Restore(); });
}

} // namespace kx::orgb
