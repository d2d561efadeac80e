// The lighting SDK server: listens on a TCP port (loopback unless told otherwise), answers
// other lighting programs from the controllers it is given, and hands their colour and mode
// changes to callbacks. Its own thread runs every connection; a connection that sends a
// malformed packet is closed and no other is touched.
#pragma once

#include "features/openrgb/orgb_packet.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kx::orgb {

struct ServerCallbacks
{
    // The newest colours of every LED of a controller. Updates that arrive together are merged
    // first, so a client streaming faster than they are taken never builds up a queue; called
    // on the server's thread.
    std::function<void(std::uint32_t deviceIndex, const std::vector<Rgb>& colours)> colours;
    // The client chose per-LED colours ("set custom mode").
    std::function<void(std::uint32_t deviceIndex)> customMode;
    // The client chose a mode and its parameters (already held within what the mode offers, see
    // ClientModeWithin); save asks for it to be kept.
    std::function<void(std::uint32_t deviceIndex, std::uint32_t modeIndex, const ModeData& mode, bool save)>
        mode;
    // The last client left (none: nobody is told).
    std::function<void()> lastClientLeft = {};
};

class LightingSdkServer
{
public:
    explicit LightingSdkServer(ServerCallbacks callbacks);
    ~LightingSdkServer();
    LightingSdkServer(const LightingSdkServer&) = delete;
    LightingSdkServer& operator=(const LightingSdkServer&) = delete;

    // Starts listening; port 0 takes a free one (see Port()). False with the reason in
    // LastError() when the address is not a dotted IPv4 address or cannot be bound.
    bool Start(std::uint16_t port, const std::string& address = "127.0.0.1");
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }
    std::uint16_t Port() const { return m_port; }
    std::string LastError() const;

    // The controllers offered, in device-index order. Connected clients are told the list
    // changed; their colours start from each controller's own.
    void SetControllers(std::vector<ControllerData> controllers);
    // How many clients are connected (for the settings page and tests).
    std::size_t ClientCount() const { return m_clientCount.load(); }
    // The mode a controller reports as active from now on (an index out of range is ignored).
    void SetActiveMode(std::uint32_t deviceIndex, std::uint32_t modeIndex);
    // Hands a controller's colours on once more, changed or not (a client switched back to
    // per-LED colours and the device must show them again).
    void DeliverColoursAgain(std::uint32_t deviceIndex);

private:
    struct Connection;
    void Run();
    void Wake();
    void Accept();
    // Reads what the client sent and handles every whole packet; false closes the connection.
    bool Receive(Connection& connection);
    bool Handle(Connection& connection, const Header& header, const std::vector<std::uint8_t>& body);
    bool Flush(Connection& connection);
    void DeliverColours();

    ServerCallbacks m_callbacks;
    std::thread m_thread;
    int m_listenFd = -1;
    int m_wakeFd = -1;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_listChanged{false};
    std::atomic<std::size_t> m_clientCount{0};
    std::uint16_t m_port = 0;
    std::string m_error;

    mutable std::mutex m_mutex; // guards the controllers, their colours and m_error
    std::vector<ControllerData> m_controllers;
    std::vector<std::vector<Rgb>> m_colours;
    std::vector<bool> m_coloursChanged;
    std::vector<std::unique_ptr<Connection>> m_connections; // the server thread's own
};

} // namespace kx::orgb
