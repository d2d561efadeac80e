// A keyboard on the strict scripted device, connected to a DeviceLink on a manual clock.
#pragma once

#include "device/device_link.h"
#include "device/manual_clock.h"
#include "device/testing/scripted_hid_transport.h"
#include "protocol/frame.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace kx::test {

inline constexpr char kVendorPath[] = "/dev/hidraw1";

HidInterfaceInfo KeyboardInterface(const std::string& path, std::uint16_t productId = 0x6E70,
                                   int interfaceNumber = 1);

// A 65-byte host report: command, payload bytes given as (byte index, value), checksum.
std::vector<std::uint8_t> HostReport(std::uint8_t command,
                                     std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes = {},
                                     std::uint8_t checksum = 0);
// A 64-byte acknowledgement of command with the echo of host bytes 5..8.
std::vector<std::uint8_t> Ack(std::uint8_t command, std::vector<std::uint8_t> echo = {0, 0, 0, 0},
                              std::initializer_list<std::pair<std::size_t, std::uint8_t>> data = {});
// A version reply carrying text at index 8 and its length at 4..5.
std::vector<std::uint8_t> VersionReply(const std::string& text);

class FrameFixture : public ::testing::Test
{
protected:
    FrameFixture() : transport(clock), link(transport, clock) {}

    // Scans one vendor interface (answering its version query) and makes model 101 current.
    void ConnectKeyboard();
    // Scripts the version query on path with the given reply.
    void ExpectVersionQuery(const std::string& path, const std::string& text);
    // Scripts a frame answered at once by ack.
    void ExpectExchange(const std::vector<std::uint8_t>& report, const std::vector<std::uint8_t>& ack);

    void TearDown() override { EXPECT_TRUE(transport.Verify()) << transport.Report(); }

    ManualClock clock;
    ScriptedHidTransport transport;
    DeviceLink link;
};

} // namespace kx::test
