// The lighting SDK server inside the window program: the connected keyboard offered as a
// controller, colours a client streams shown on the keyboard (newest first, never a queue of
// stale frames), and the stored light mode back when the last client leaves.
#pragma once

#include "features/core/feature.h"
#include "features/openrgb/keyboard_controller.h"
#include "features/openrgb/orgb_server.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kx {

class LightingLogic;

namespace orgb {

// Where the server listens: off until the user turns it on, loopback unless chosen otherwise.
struct BridgeSettings
{
    bool enabled = false;
    std::string address = "127.0.0.1";
    std::uint16_t port = 6742;
};

struct BridgeContext
{
    LightingLogic& lighting;
    std::function<int()> pageProfile;
    // Into the worker's queue (any thread).
    std::function<void(Task)> queueTask;
    // The connected keyboard as the program knows it; none while there is none (UI thread).
    std::function<std::optional<KeyboardFacts>()> facts;
};

class OpenRgbBridge
{
public:
    // The bridge's own worker tasks: stream the newest colours, give the keyboard its stored
    // light mode back.
    static constexpr int kStreamTask = 140;
    static constexpr int kRestoreTask = 141;

    explicit OpenRgbBridge(BridgeContext context);
    ~OpenRgbBridge();

    // Starts the server as the settings say (nothing when they say off); false with why.
    bool Start(const BridgeSettings& settings, std::string* why = nullptr);
    void Stop();
    bool Running() const { return m_server.IsRunning(); }
    std::uint16_t Port() const { return m_server.Port(); }

    // The keyboard came, left or changed profile (UI thread): the controller list anew.
    void OfferKeyboard();

    std::unique_ptr<Feature> MakeFeature();

private:
    void TakeColours(std::uint32_t device, const std::vector<Rgb>& colours);
    void ClientsLeft();
    TaskResult StreamNewest();
    TaskResult Restore();

    BridgeContext m_context;
    orgb::LightingSdkServer m_server;
    std::mutex m_mutex; // guards the colours and the LEDs' keys
    std::vector<Rgb> m_newest;
    std::vector<int> m_ledKeyCodes;
    std::atomic<bool> m_streamQueued{false};
    std::atomic<bool> m_streaming{false}; // the keyboard shows streamed colours
};

} // namespace orgb
} // namespace kx
