// The device link's frames against the simulated keyboard: the keyboard the rest of the program
// meets in --simulate mode and in feature tests must work with the real protocol code.
#include "device/block_transfer.h"
#include "device/device_link.h"
#include "sim_host.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Builds a bare request for DeviceLink: byte 0 (report id) zero, 0x55 in byte 1, the command in
// byte 2. Unlike HostFrame, this helper computes no checksum, so byte 4 and the payload stay zero
// unless the test sets them.
Frame Request(std::uint8_t command)
{
    Frame frame{};
    frame[1] = 0x55;
    frame[2] = command;
    return frame;
}

// A DeviceLink on a SimTransport that shares one ManualClock. The model filters are registered,
// the given keyboards are plugged, and the link is scanned and opened before any test body runs.
// Members initialise in declaration order, so clock must stay above transport and transport above
// link: both initialisers take references to the earlier members.
struct LinkedKeyboards
{
    explicit LinkedKeyboards(std::vector<int> modelIds, SimTiming timing = {})
        : transport(clock, timing), link(transport, clock)
    {
        // Product id to model id pairs under vendor 0x3F4C. The hotplug test shows PID_6E70 on a
        // model-101 keyboard.
        const std::pair<int, int> models[] = {{0x6E70, 101}, {0x6E20, 102}, {0x6E71, 103}};
        for (auto [productId, modelId] : models)
            link.AddModelFilter(0x3F4C, productId, QString(), modelId, 0);
        // Keyboards are plugged in the order given, and ListDevices returns them in that order:
        // {103, 101} lists 103 first.
        for (int modelId : modelIds) {
            keyboards.push_back(transport.AddKeyboard(modelId));
            transport.Plug(keyboards.back());
        }
        // Scan runs only after every keyboard is plugged, so it finds all of them; the link is
        // opened afterwards.
        link.Scan();
        link.SetOpen(true);
    }

    ManualClock clock;
    SimTransport transport;
    DeviceLink link;
    std::vector<std::shared_ptr<SimKeyboard>> keyboards;
};

// Two keyboards give two entries, not one per interface. The path kept is the vendor interface,
// MI_01.
TEST(SimDeviceLink, ScanKeepsOnlyTheVendorInterfaceOfEachKeyboard)
{
    LinkedKeyboards linked({103, 101});
    std::vector<DeviceEntry> entries;
    ASSERT_TRUE(linked.link.ListDevices(entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].modelId, 103);
    EXPECT_EQ(entries[1].modelId, 101);
    EXPECT_NE(entries[0].path.find("&MI_01#"), std::string::npos);
    EXPECT_FALSE(linked.link.LastScanAccessDenied()) << "the refused boot interface is not an access problem";
}

TEST(SimDeviceLink, FirmwareVersionComesFromTheKeyboard)
{
    LinkedKeyboards linked({101});
    // Selecting model 101 gives the link a current handle; the version text and release number are
    // read through it.
    linked.link.SetCurrentModel(101);
    ASSERT_NE(linked.link.CurrentHandle(), nullptr);
    EXPECT_EQ(linked.link.FirmwareVersionText(), "V1.05(2024-12-28)");
    // The release number carries the same digits as the text: V1.05 becomes 0x0105.
    EXPECT_EQ(linked.link.CurrentReleaseNumber(), 0x0105);
}

TEST(SimDeviceLink, TablesRoundTripThroughTheProtocol)
{
    LinkedKeyboards linked({102});
    linked.link.SetCurrentModel(102);
    std::vector<std::uint8_t> written(1024);
    // The pattern wraps modulo 256; for example, i = 20 gives 265, which is stored as 9.
    for (std::size_t i = 0; i < written.size(); ++i)
        written[i] = static_cast<std::uint8_t>(i * 13 + 5);
    // A performance write lands in the bank the keyboard has active; the read names the bank.
    linked.keyboards[0]->SwitchLayer(0, 2);
    // Written with 0xA1 at base 0 into the active bank, which is bank 2 after SwitchLayer(0, 2).
    // It is read back with 0xA0 at base 2048, which is 2 × 1024.
    ASSERT_TRUE(WriteTable(linked.link, 0xA1, written, 0));
    std::vector<std::uint8_t> read(1024, 0);
    ASSERT_TRUE(ReadTable(linked.link, 0xA0, read, 2048));
    EXPECT_EQ(read, written);
    // No byte of any chunk was lost on the way to the keyboard's table.
    EXPECT_EQ(linked.keyboards[0]->Counters().bytesDropped, 0);
}

// exchangeOk and queryOk hold the expected return values. ExchangeFrame is expected to come
// through all four faults, while QueryFrame, whose reply the caller reads, fails on a bad echo or
// garbage.
TEST(SimDeviceLink, FramesSurviveTheFaultsTheProtocolIsBuiltFor)
{
    struct Case
    {
        const char* name;
        SimFault fault;
        bool exchangeOk;
        bool queryOk;
    };
    for (const Case& c : {Case{"stale acknowledgement", SimFault::StaleAck, true, true},
                          Case{"travel report mid-exchange", SimFault::Unsolicited, true, true},
                          Case{"bad echo", SimFault::BadEcho, true, false},
                          Case{"garbage", SimFault::Garbage, true, false}}) {
        LinkedKeyboards linked({101});
        linked.link.SetCurrentModel(101);
        // An unfaulted begin frame goes first, so the faulted frames follow an acknowledged begin,
        // as in the wire-level fault tests.
        Frame begin = Request(0x01);
        ASSERT_TRUE(linked.link.ExchangeFrame(begin));

        // The fault is injected again before the query because an injection without a count lasts
        // only one frame.
        linked.keyboards[0]->InjectFault(c.fault);
        Frame exchange = Request(0x02);
        EXPECT_EQ(linked.link.ExchangeFrame(exchange), c.exchangeOk) << c.name;

        linked.keyboards[0]->InjectFault(c.fault);
        Frame query = Request(0x05);
        // Byte 5 is the payload byte that a correct reply echoes; a bad echo fails the query.
        query[5] = 0x20;
        EXPECT_EQ(linked.link.QueryFrame(query), c.queryOk) << c.name;
        // On success QueryFrame leaves the reply in the frame: 0xAA first, then the command 0x05.
        if (c.queryOk) {
            EXPECT_EQ(query[0], 0xAA) << c.name;
            EXPECT_EQ(query[1], 0x05) << c.name;
        }
    }
}

TEST(SimDeviceLink, UnpluggedKeyboardFailsFramesUntilTheNextScan)
{
    LinkedKeyboards linked({101});
    linked.link.SetCurrentModel(101);
    // One frame is allowed: the first exchange is answered, and the second fails and unplugs the
    // keyboard.
    linked.keyboards[0]->UnplugAfterFrames(1);
    Frame frame = Request(0x01);
    EXPECT_TRUE(linked.link.ExchangeFrame(frame));
    frame = Request(0x02);
    EXPECT_FALSE(linked.link.ExchangeFrame(frame));
    EXPECT_FALSE(linked.transport.IsPlugged(linked.keyboards[0]));

    // Plugging the keyboard back in is not enough. The link drops its current handle, closes
    // everything, rescans and reopens before a frame succeeds again.
    linked.transport.Plug(linked.keyboards[0]);
    linked.link.ClearCurrentHandle();
    linked.link.CloseAll();
    linked.link.Scan();
    linked.link.SetOpen(true);
    frame = Request(0x02);
    EXPECT_TRUE(linked.link.ExchangeFrame(frame));
}

} // namespace
} // namespace kx::test
