// The keyboard's performance table: 128 key positions x 8 bytes per bank, read with 0xA0 and
// written with 0xA1 in nineteen 56-byte chunks (16 bytes in the last). Reads address a bank by
// its offset (bank n at 1024 n); a write always goes out at offsets 0 .. 1023 and lands in the
// bank the keyboard has active.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kx {

namespace perf_table {
inline constexpr int kPositions = 128;
inline constexpr std::size_t kEntrySize = 8;
inline constexpr std::size_t kBankBytes = kPositions * kEntrySize;
static_assert(kBankBytes == 1024);
inline constexpr int kChunks = 19;
inline constexpr std::size_t kLastChunkBytes = 16;
static_assert((kChunks - 1) * 56 + kLastChunkBytes == kBankBytes);
// The banks the keyboard switches between with its Fn key.
inline constexpr int kBankCount = 4;

// Entry byte places.
inline constexpr std::size_t kSwitchType = 0; // bits 0-4; bits 5 and 7 set when written
inline constexpr std::size_t kMode = 1;
inline constexpr std::size_t kActuation = 2; // value - 1: low 8 bits, then bit 8 in bit 0 of the next byte
inline constexpr std::size_t kPress = 4;     // as actuation; byte 5 bits 1-5: top dead zone
inline constexpr std::size_t kRelease = 6;   // as actuation; byte 7 bits 1-5: bottom dead zone
inline constexpr std::uint8_t kWrittenMarks = 0xA0;

// Value ranges of a key's settings.
inline constexpr int kMaxSwitchType = 31;
inline constexpr int kMinTravel = 1; // actuation and sensitivities, in the model's steps
inline constexpr int kMaxTravel = 512;
inline constexpr int kMaxDeadzone = 31;
inline constexpr int kMaxRapidTriggerMode = 2; // off, rapid trigger, continuous
} // namespace perf_table

// One key's settings as the keyboard holds them.
struct KeyPerfEntry
{
    int switchType = 0;
    int keyMode = 0; // bits 0-3 rapid-trigger mode; bits 4-7 the mode of an advanced key pair
    int actuation = 1;
    int press = 1;
    int release = 1;
    bool deadzoneState = false;
    int pressDeadzone = 0;
    int releaseDeadzone = 0;
    bool operator==(const KeyPerfEntry&) const = default;
};

// Every value inside its range: switch type 0 .. 31, rapid-trigger mode 0 .. 2 (the pair
// mode bits kept), actuation and sensitivities 1 .. 512, dead zones 0 .. 31.
KeyPerfEntry ClampedPerfEntry(const KeyPerfEntry& entry);

// The 8 bytes of an entry. Values are clamped first; a dead zone goes out only while the
// dead-zone state is on.
std::array<std::uint8_t, perf_table::kEntrySize> EncodePerfEntry(const KeyPerfEntry& entry);
// An entry from its 8 bytes; the dead-zone state is on when either dead zone is.
KeyPerfEntry DecodePerfEntry(const std::uint8_t* bytes);

// One bank of the table.
class PerfBankTable
{
public:
    // The entry at a position; a zero entry (decoding to the minimum values) past the table.
    KeyPerfEntry EntryAt(int position) const;
    void SetEntry(int position, const KeyPerfEntry& entry);

    std::array<std::uint8_t, perf_table::kBankBytes>& Bytes() { return m_bytes; }
    const std::array<std::uint8_t, perf_table::kBankBytes>& Bytes() const { return m_bytes; }

private:
    std::array<std::uint8_t, perf_table::kBankBytes> m_bytes{};
};

// Where a bank starts for a read; 0 .. 3, other banks read bank 0.
std::uint16_t PerfBankReadOffset(int bank);
// Where a write starts: always the start of the active bank.
inline constexpr std::uint16_t kPerfWriteOffset = 0;

// Whether an entry's bytes lie, even in part, in a chunk.
bool PerfEntryInChunk(int position, int chunk);

} // namespace kx
