// The lighting SDK server over loopback, driven by a plain socket client written here.
#include "features/openrgb/orgb_server.h"
#include "openrgb/orgb_bytes.h"

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kx::orgb {
namespace {

using test::WireBytes;
using namespace std::chrono_literals;

ControllerData Strip(const std::string& name, std::size_t leds)
{
    ControllerData c;
    c.name = name;
    ZoneData zone;
    zone.name = "line";
    zone.type = zone_type::kLinear;
    zone.ledsCount = static_cast<std::uint32_t>(leds);
    c.zones = {zone};
    for (std::size_t i = 0; i < leds; ++i)
        c.leds.push_back({"led " + std::to_string(i), static_cast<std::uint32_t>(i)});
    c.colours.assign(leds, Rgb{});
    ModeData direct;
    direct.name = "Direct";
    direct.flags = mode_flag::kPerLedColour;
    c.modes = {direct};
    return c;
}

// A blocking client with a receive timeout.
class Client
{
public:
    explicit Client(std::uint16_t port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &where.sin_addr);
        // The result is kept rather than asserted, so a test can also check that a connect fails
        // once the server has stopped.
        m_connected = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) == 0;
    }
    ~Client() { ::close(m_fd); }
    bool Connected() const { return m_connected; }

    void Send(const std::vector<std::uint8_t>& bytes)
    {
        // MSG_NOSIGNAL makes a send to a connection the server already closed fail with an error
        // instead of raising SIGPIPE and ending the test process.
        ASSERT_EQ(::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    // Exactly count bytes, or fewer when the server closed the connection or took too long.
    std::vector<std::uint8_t> Receive(std::size_t count, std::chrono::milliseconds timeout = 3000ms)
    {
        std::vector<std::uint8_t> bytes;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (bytes.size() < count) {
            // The time left is worked out again on each pass, so the timeout bounds the whole call
            // and not each read.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{m_fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                break;
            std::uint8_t chunk[4096];
            // Reading no more than the bytes still wanted leaves any following packet in the
            // socket for the next call, so back-to-back replies are never merged into one result.
            const ssize_t got = ::recv(m_fd, chunk, std::min(sizeof chunk, count - bytes.size()), 0);
            // Zero means the server closed the connection and a negative value means an error;
            // either one ends the read with whatever has arrived.
            if (got <= 0)
                break;
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        return bytes;
    }
    // A whole packet: header, then its body.
    std::vector<std::uint8_t> ReceivePacket()
    {
        auto packet = Receive(kHeaderSize);
        // A short or unparseable header is returned as it is, so the comparison in the test fails
        // and shows the bytes that did arrive.
        if (packet.size() < kHeaderSize)
            return packet;
        const auto header = ParseHeader(packet);
        if (!header)
            return packet;
        // The body length comes from the parsed header's size field, so a whole packet is the
        // header bytes plus exactly that many more.
        const auto body = Receive(header.value->size);
        packet.insert(packet.end(), body.begin(), body.end());
        return packet;
    }
    // True when the server closed the connection within the timeout.
    bool Closed(std::chrono::milliseconds timeout = 3000ms)
    {
        pollfd p{m_fd, POLLIN, 0};
        // If poll returns zero, nothing happened within the timeout, so the connection counts as
        // still open.
        if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0)
            return false;
        std::uint8_t byte = 0;
        // Only an orderly end of stream, a recv of zero bytes, counts as closed; a byte that
        // arrives or an error gives false.
        return ::recv(m_fd, &byte, 1, 0) == 0;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
};

// The server on a free loopback port, recording what it hands on.
class OpenRgbServer : public ::testing::Test
{
protected:
    // Each callback records its call under the mutex and wakes WaitFor, because the server calls
    // them from its own threads while the test thread waits.
    OpenRgbServer()
        : server(ServerCallbacks{
              [this](std::uint32_t device, const std::vector<Rgb>& colours) {
                  std::lock_guard lock(mutex);
                  received.emplace_back(device, colours);
                  changed.notify_all();
              },
              [this](std::uint32_t device) {
                  std::lock_guard lock(mutex);
                  customModes.push_back(device);
                  changed.notify_all();
              },
              [this](std::uint32_t device, std::uint32_t index, const ModeData& mode, bool save) {
                  std::lock_guard lock(mutex);
                  modes.push_back({device, index, mode.name, save});
                  changed.notify_all();
              }})
    {
        // Both controllers are set before Start, so the first client already sees a count of 2.
        server.SetControllers({Strip("first", 3), Strip("second", 2)});
        // Start is given port 0, and the tests read the bound port back through Port().
        EXPECT_TRUE(server.Start(0)) << server.LastError();
    }

    // Waits until the condition holds (under the lock) or a few seconds pass.
    template <typename Condition> bool WaitFor(Condition condition)
    {
        std::unique_lock lock(mutex);
        // wait_for with a predicate returns the predicate's last value, so false means the
        // condition still did not hold after five seconds.
        return changed.wait_for(lock, 5s, condition);
    }

    struct ModeCall
    {
        std::uint32_t device;
        std::uint32_t index;
        std::string name;
        bool save;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<std::uint32_t, std::vector<Rgb>>> received;
    std::vector<std::uint32_t> customModes;
    std::vector<ModeCall> modes;
    // The server is declared last, so it is destroyed before the mutex, the condition variable and
    // the vectors its callbacks use.
    LightingSdkServer server;
};

TEST_F(OpenRgbServer, AnswersTheListingAClientDoesOnConnecting)
{
    Client client(server.Port());
    ASSERT_TRUE(client.Connected());
    // The header's third argument is the body size, here 4 for the single U32; id 40 is answered
    // with the version the server offers, not the 5 the client sent.
    client.Send(WireBytes().Header(0, 40, 4).U32(5).Bytes());
    EXPECT_EQ(client.ReceivePacket(), ProtocolVersionReply(kOfferedProtocolVersion));
    // The id 50 request, which carries the NUL-terminated name, gets no reply, so the next packet
    // read is the answer to the count request.
    client.Send(WireBytes().Header(0, 50, 5).Raw({'t', 'e', 's', 't', 0}).Bytes());
    client.Send(WireBytes().Header(0, 0, 0).Bytes());
    EXPECT_EQ(client.ReceivePacket(), ControllerCountReply(2));
    for (std::uint32_t device : {0u, 1u}) {
        // Each controller is requested with the agreed version in the body, and the expected reply
        // is built from the same Strip data in that version's layout.
        client.Send(WireBytes().Header(device, 1, 4).U32(kOfferedProtocolVersion).Bytes());
        const auto expected = ControllerDataReply(
            device, device == 0 ? Strip("first", 3) : Strip("second", 2), kOfferedProtocolVersion);
        EXPECT_EQ(client.ReceivePacket(), expected);
    }
    // A version 0 client asks with an empty request and gets the version 0 layout.
    client.Send(WireBytes().Header(1, 1, 0).Bytes());
    EXPECT_EQ(client.ReceivePacket(), ControllerDataReply(1, Strip("second", 2), 0));
    client.Send(WireBytes().Header(0, 150, 0).Bytes());
    EXPECT_EQ(client.ReceivePacket(), ProfileListReply({}));
}

TEST_F(OpenRgbServer, HandsOnColourAndModeChanges)
{
    Client client(server.Port());
    // This id 1100 request to device 1 is what reaches the custom-mode callback, checked below as
    // customModes == {1}.
    client.Send(WireBytes().Header(1, 1100, 0).Bytes());
    // The body size of 14 is 4 for the U32, 2 for the colour count and 4 for each of the two
    // colours.
    client.Send(WireBytes().Header(1, 1050, 14).U32(14).U16(2).Rgb(1, 2, 3).Rgb(4, 5, 6).Bytes());
    ASSERT_TRUE(WaitFor([&] { return !received.empty(); }));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(customModes, std::vector<std::uint32_t>{1});
        EXPECT_EQ(received.back().first, 1u);
        EXPECT_EQ(received.back().second, (std::vector<Rgb>{{1, 2, 3}, {4, 5, 6}}));
    }
    // One LED, then the zone: each lands on the colours the controller has so far.
    client.Send(WireBytes().Header(0, 1052, 8).U32(2).Rgb(9, 9, 9).Bytes());
    // The earlier wait left received non-empty, so back() is valid here, and WaitFor runs the
    // lambda under the lock.
    ASSERT_TRUE(WaitFor([&] { return received.back().first == 0; }));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(received.back().second, (std::vector<Rgb>{{0, 0, 0}, {0, 0, 0}, {9, 9, 9}}));
    }
    client.Send(
        WireBytes().Header(0, 1051, 22).U32(22).U32(0).U16(3).Rgb(7, 0, 0).Rgb(0, 7, 0).Rgb(0, 0, 7).Bytes());
    ASSERT_TRUE(WaitFor([&] { return received.back().second[0] == Rgb{7, 0, 0}; }));

    // Update and save mode, laid out in the version agreed (0 until asked).
    WireBytes mode;
    // The same body is sent under ids 1101 and 1102; the recorded calls show the first with save
    // false and the second with save true.
    mode.U32(0).U32(0).Str("Direct");
    for (int i = 0; i < 9; ++i)
        mode.U32(0);
    mode.U16(0);
    client.Send(
        WireBytes().Header(0, 1101, static_cast<std::uint32_t>(mode.Size())).Append(mode.Bytes()).Bytes());
    client.Send(
        WireBytes().Header(0, 1102, static_cast<std::uint32_t>(mode.Size())).Append(mode.Bytes()).Bytes());
    ASSERT_TRUE(WaitFor([&] { return modes.size() == 2; }));
    std::lock_guard lock(mutex);
    EXPECT_EQ(modes[0].name, "Direct");
    EXPECT_FALSE(modes[0].save);
    EXPECT_TRUE(modes[1].save);
}

TEST_F(OpenRgbServer, AStreamEndsOnItsNewestColours)
{
    Client client(server.Port());
    // Two hundred frames in one burst: the last one handed on is the newest, and frames that
    // arrived together were merged rather than handed on one by one.
    std::vector<std::uint8_t> burst;
    // frame is an 8-bit counter running from 0 to 199, so the last packet carries 199 in each
    // colour.
    for (std::uint8_t frame = 0; frame < 200; ++frame) {
        const auto packet = WireBytes()
                                .Header(0, 1050, 18)
                                .U32(18)
                                .U16(3)
                                .Rgb(frame, 0, 0)
                                .Rgb(0, frame, 0)
                                .Rgb(0, 0, frame)
                                .Bytes();
        burst.insert(burst.end(), packet.begin(), packet.end());
    }
    client.Send(burst);
    const std::vector<Rgb> newest{{199, 0, 0}, {0, 199, 0}, {0, 0, 199}};
    ASSERT_TRUE(WaitFor([&] { return !received.empty() && received.back().second == newest; }));
    std::lock_guard lock(mutex);
    // Fewer than 200 callback calls shows that frames were merged; the exact number depends on
    // timing, so only this upper bound is checked.
    EXPECT_LT(received.size(), 200u);
}

TEST_F(OpenRgbServer, AMalformedPacketClosesOnlyItsConnection)
{
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> bad = {
        {"wrong magic", WireBytes().Raw({'X', 'R', 'G', 'B'}).U32(0).U32(0).U32(0).Bytes()},
        {"size over the limit", WireBytes().Header(0, 1050, kMaxPayloadSize + 1).Bytes()},
        {"controller out of range", WireBytes().Header(7, 1, 4).U32(4).Bytes()},
        {"LED out of range", WireBytes().Header(0, 1052, 8).U32(3).Rgb(1, 1, 1).Bytes()},
        {"colours past the body", WireBytes().Header(0, 1050, 10).U32(10).U16(3).Rgb(1, 1, 1).Bytes()},
    };
    // The bystander stays connected through every case and still gets a count reply after each bad
    // client is closed, which shows that only the offending connection ended.
    Client bystander(server.Port());
    for (const auto& [what, packet] : bad) {
        SCOPED_TRACE(what);
        Client client(server.Port());
        client.Send(packet);
        EXPECT_TRUE(client.Closed());
        bystander.Send(WireBytes().Header(0, 0, 0).Bytes());
        EXPECT_EQ(bystander.ReceivePacket(), ControllerCountReply(2));
    }
    // A header that never gets its body leaves the connection waiting, not failed.
    Client slow(server.Port());
    // The header promises 18 bytes but only the 4-byte U32 follows, so the server is still waiting
    // for the rest when Closed gives up after 200 ms.
    slow.Send(WireBytes().Header(0, 1050, 18).U32(18).Bytes());
    EXPECT_FALSE(slow.Closed(200ms));
}

TEST_F(OpenRgbServer, TellsClientsWhenTheListChangesAndStopsCleanly)
{
    Client client(server.Port());
    client.Send(WireBytes().Header(0, 0, 0).Bytes());
    EXPECT_EQ(client.ReceivePacket(), ControllerCountReply(2));
    // Replacing the list while a client is connected pushes an update notice to that client before
    // it asks for anything.
    server.SetControllers({Strip("only", 4)});
    EXPECT_EQ(client.ReceivePacket(), DeviceListUpdatedNotice());
    client.Send(WireBytes().Header(0, 0, 0).Bytes());
    EXPECT_EQ(client.ReceivePacket(), ControllerCountReply(1));

    const std::uint16_t port = server.Port();
    server.Stop();
    EXPECT_TRUE(client.Closed());
    EXPECT_FALSE(Client(port).Connected());
    // This server has empty callbacks and is given a host that is not a numeric IPv4 address;
    // Start fails and LastError names IPv4.
    LightingSdkServer other({});
    EXPECT_FALSE(other.Start(0, "localhost-ish"));
    EXPECT_NE(other.LastError().find("IPv4"), std::string::npos);
}

} // namespace
} // namespace kx::orgb
