// The lighting SDK server inside the window program: the connected keyboard offered as a
// controller, colours a client streams shown on the keyboard (newest first, never a queue of
// stale frames), the keyboard's own light modes a client chooses shown or stored, and the stored
// light mode back when the last client leaves.
#pragma once

#include "features/core/feature.h"
#include "features/openrgb/keyboard_controller.h"
#include "features/openrgb/orgb_server.h"

#include <atomic>
#include <deque>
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
    bool operator==(const BridgeSettings&) const = default;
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
    // light mode back, show or store a light mode a client chose.
    static constexpr int kStreamTask = 140;
    static constexpr int kRestoreTask = 141;
    static constexpr int kModeTask = 142;

    explicit OpenRgbBridge(BridgeContext context);
    ~OpenRgbBridge();

    // Runs the server as the settings say (UI thread): started, stopped, or started again on
    // another address or port; nothing when they are what runs now. A server turned off gives
    // the keyboard its stored light mode back. False with why when it cannot listen.
    bool Apply(const BridgeSettings& settings, std::string* why = nullptr);
    // Stops the server and nothing else (the program ends).
    void Stop();
    // The program ends while a client's colours or tried mode are on the keyboard: with the
    // worker ended (its tasks run no more), the stored light mode goes back on the calling thread.
    void GiveBackStoredMode();
    bool Running() const { return m_server.IsRunning(); }
    std::uint16_t Port() const { return m_server.Port(); }

    // The keyboard came or left, or its light modes changed (UI thread): the controller list
    // anew while the server runs.
    void OfferKeyboard();

    std::unique_ptr<Feature> MakeFeature();

private:
    struct ModeRequest
    {
        ModeData mode;
        bool save = false;
    };

    void TakeColours(std::uint32_t device, const std::vector<Rgb>& colours);
    void TakeCustomMode(std::uint32_t device);
    void TakeMode(std::uint32_t device, std::uint32_t modeIndex, const ModeData& mode, bool save);
    void ClientsLeft();
    void QueueModeTask();
    TaskResult StreamNewest();
    TaskResult Restore();
    TaskResult ApplyClientMode();

    BridgeContext m_context;
    orgb::LightingSdkServer m_server;
    BridgeSettings m_applied;
    std::mutex m_mutex; // guards the colours, the LEDs' keys, the Direct mode and the mode requests
    std::vector<Rgb> m_newest;
    std::vector<int> m_ledKeyCodes;
    std::size_t m_directMode = 0;
    std::deque<ModeRequest> m_modeRequests;
    std::atomic<bool> m_streamQueued{false};
    std::atomic<bool> m_modeQueued{false};
    std::atomic<bool> m_streaming{false};        // the keyboard shows streamed colours
    std::atomic<bool> m_ownModeChosen{false};    // a client chose one of the keyboard's modes
    std::atomic<bool> m_unstoredModeShown{false}; // the keyboard shows a mode a client tried
};

} // namespace orgb
} // namespace kx
