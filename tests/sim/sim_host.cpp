// Test helper: one simulated keyboard plugged into a simulated transport on a manual clock.
#include "sim_host.h"

#include <algorithm>

namespace kx::test {

// The checksum is the low byte of the sum of bytes 5 to 64; the header bytes 1 to 3 are not
// counted. For example, a chunk of length 56 at offset 0 with 56 bytes of 0x33 sums to 56 + 2856 =
// 2912, and 2912 mod 256 gives 0x60.
void Seal(Frame& frame)
{
    unsigned sum = 0;
    for (std::size_t i = 5; i < frame.size(); ++i)
        sum += frame[i];
    frame[4] = static_cast<std::uint8_t>(sum);
}

Frame HostFrame(std::uint8_t command, std::initializer_list<std::uint8_t> payload)
{
    Frame frame{};
    frame[1] = 0x55;
    frame[2] = command;
    // The payload lands from byte 5 onward; bytes 1 to 3 hold the header.
    std::copy(payload.begin(), payload.end(), frame.begin() + 5);
    Seal(frame);
    return frame;
}

Frame ChunkFrame(std::uint8_t command, int length, int offset, const std::vector<std::uint8_t>& data)
{
    // The length goes in byte 5 and the offset in bytes 6 and 7, low byte first: offset 300 gives
    // 0x2C, 0x01. Byte 8 stays zero.
    Frame frame =
        HostFrame(command, {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(offset & 0xFF),
                            static_cast<std::uint8_t>(offset >> 8)});
    // At most 56 data bytes are copied, from byte 9 to byte 64, the end of the frame. The frame is
    // sealed again because this data follows HostFrame's seal.
    std::copy_n(data.begin(), std::min<std::size_t>(data.size(), 56), frame.begin() + 9);
    Seal(frame);
    return frame;
}

// Reads 144 three-byte entries, so the table must hold at least 432 bytes. Positions that decode
// to no code are left out, so the map's size counts the keys.
std::map<int, int> PositionMap(const std::vector<std::uint8_t>& table)
{
    std::map<int, int> codeAt;
    for (int p = 0; p < 144; ++p) {
        const int b0 = table[3 * p], b1 = table[3 * p + 1], b2 = table[3 * p + 2];
        int code = -1;
        if (b0 == 0x10) {
            // A single bit set in b1 marks a modifier, with code 0xE0 plus the bit number. For
            // example, b1 = 0x02 gives 0xE1, the left Shift of the live-travel test.
            if (b1 != 0 && (b1 & (b1 - 1)) == 0) {
                int bit = 0;
                while ((b1 >> bit) != 1)
                    ++bit;
                code = 0xE0 + bit;
            } else if (b2 != 0 && b2 != 0xFF) {
                code = b2;
            }
        } else if (b0 == 0xF0 && b1 == 0xFF) {
            code = 0xFF;
        } else if (b0 == 0xF0 && b1 == 0x53) {
            code = 0x46;
        }
        if (code >= 0)
            codeAt[p] = code;
    }
    return codeAt;
}

// transport takes clock by reference; clock is declared first in SimHost, so it is built before
// transport.
SimHost::SimHost(int modelId, SimTiming timing) : transport(clock, timing)
{
    keyboard = transport.AddKeyboard(modelId);
    transport.Plug(keyboard);
    handle = transport.Open(transport.InterfacePath(keyboard, kSimVendorInterface)).handle;
}

int SimHost::Send(const Frame& frame)
{
    return handle->Write(frame.data(), frame.size());
}

std::optional<Report> SimHost::Receive(int timeoutMs)
{
    Report report{};
    // A time-out (0) and an error (negative) both give nothing.
    if (handle->ReadTimeout(report.data(), report.size(), timeoutMs) <= 0)
        return std::nullopt;
    return report;
}

std::optional<Report> SimHost::Exchange(const Frame& frame)
{
    // 65 is the whole frame including the report-id byte. A short or failed write returns nothing
    // without reading.
    if (Send(frame) != 65)
        return std::nullopt;
    return Receive();
}

// Reads 56 bytes per frame. For example, size 1024 takes 18 full chunks (1008 bytes) and one of
// 16.
std::vector<std::uint8_t> SimHost::ReadTable(std::uint8_t command, int size, int base)
{
    std::vector<std::uint8_t> table;
    for (int offset = 0; offset < size; offset += 56) {
        const int length = std::min(56, size - offset);
        const std::optional<Report> reply = Exchange(ChunkFrame(command, length, base + offset));
        // One missing reply discards the chunks already read and returns an empty table.
        if (!reply)
            return {};
        // Reports lack the report-id byte, so data that starts at frame byte 9 starts at report
        // byte 8.
        table.insert(table.end(), reply->begin() + 8, reply->begin() + 8 + length);
    }
    return table;
}

void SimHost::WriteTable(std::uint8_t command, const std::vector<std::uint8_t>& bytes, int base)
{
    // Replies are not checked; a failed chunk does not stop the later ones.
    for (std::size_t offset = 0; offset < bytes.size(); offset += 56) {
        const int length = static_cast<int>(std::min<std::size_t>(56, bytes.size() - offset));
        std::vector<std::uint8_t> chunk(bytes.begin() + offset, bytes.begin() + offset + length);
        Exchange(ChunkFrame(command, length, base + static_cast<int>(offset), chunk));
    }
}

} // namespace kx::test
