// Test helper: one simulated keyboard plugged into a simulated transport on a manual clock,
// with the vendor interface open, and a builder for host frames.
#pragma once

#include "device/manual_clock.h"
#include "sim/sim_transport.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kx::test {

using Frame = std::array<std::uint8_t, 65>;
using Report = std::array<std::uint8_t, 64>;

// A host frame: report id 0, 0x55, the command, payload bytes from byte 5, checksum in byte 4.
Frame HostFrame(std::uint8_t command, std::initializer_list<std::uint8_t> payload = {});
// A block-transfer frame: byte 5 length, bytes 6-7 offset, data from byte 9.
Frame ChunkFrame(std::uint8_t command, int length, int offset, const std::vector<std::uint8_t>& data = {});
// Recomputes byte 4 after a test changed the payload.
void Seal(Frame& frame);
// The key position map (position -> key code) exactly as the configuration program learns it
// from the layer-0 default key table.
std::map<int, int> PositionMap(const std::vector<std::uint8_t>& table);

struct SimHost
{
    explicit SimHost(int modelId = 101, SimTiming timing = {});

    // Writes the frame on the vendor handle; the bytes written.
    int Send(const Frame& frame);
    // One read with the given time-out; nothing on time-out or error.
    std::optional<Report> Receive(int timeoutMs = 50);
    // Send, then the first report (or nothing).
    std::optional<Report> Exchange(const Frame& frame);
    // Reads a whole table with the read command in chunks of 56.
    std::vector<std::uint8_t> ReadTable(std::uint8_t command, int size, int base = 0);
    void WriteTable(std::uint8_t command, const std::vector<std::uint8_t>& bytes, int base = 0);

    ManualClock clock;
    SimTransport transport;
    std::shared_ptr<SimKeyboard> keyboard;
    std::unique_ptr<HidHandle> handle;
};

} // namespace kx::test
