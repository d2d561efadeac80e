// Performance entries to bytes and back.
#include "protocol/perf_table_codec.h"

#include "protocol/block_chunks.h"

#include <algorithm>

namespace kx {

namespace {

using namespace perf_table;

// value - 1 over two bytes: the low 8 bits, and bit 8 in bit 0 of the second byte; the rest of
// the second byte is the caller's.
void PutTravel(std::uint8_t* at, int value)
{
    // Storing value - 1 lets 1 .. 512 fit in 9 bits: 512 is stored as 511 (low byte 0xFF, bit 8
    // set), and 1 is stored as 0.
    const int stored = value - 1;
    at[0] = static_cast<std::uint8_t>(stored & 0xFF);
    // Only bit 0 of the second byte is changed, so the dead-zone bits 1-5 that share that byte
    // survive in whichever order the two are written.
    at[1] = static_cast<std::uint8_t>((at[1] & ~0x01) | ((stored >> 8) & 0x01));
}

int TakeTravel(const std::uint8_t* at)
{
    // This undoes PutTravel: bytes 0xFF, 0x01 give 255 + 256 + 1 = 512, and all-zero bytes give 1.
    return at[0] + 256 * (at[1] & 0x01) + 1;
}

void PutDeadzone(std::uint8_t& at, int deadzone)
{
    // ORs the 5-bit zone into bits 1-5 without clearing them first. It relies on the zeroed byte
    // that EncodePerfEntry starts from, with only the travel bit set.
    at = static_cast<std::uint8_t>(at | ((deadzone & 0x1F) << 1));
}

int TakeDeadzone(std::uint8_t at)
{
    return (at >> 1) & 0x1F;
}

} // namespace

KeyPerfEntry ClampedPerfEntry(const KeyPerfEntry& entry)
{
    KeyPerfEntry out = entry;
    out.switchType = std::clamp(entry.switchType, 0, kMaxSwitchType);
    const int mode = std::clamp(entry.keyMode, 0, 0xFF);
    // The rapid-trigger nibble is capped at 2 and the pair-mode nibble passes through: 0x35
    // becomes 0x32.
    out.keyMode = (mode & 0xF0) | std::min(mode & 0x0F, kMaxRapidTriggerMode);
    out.actuation = std::clamp(entry.actuation, kMinTravel, kMaxTravel);
    out.press = std::clamp(entry.press, kMinTravel, kMaxTravel);
    out.release = std::clamp(entry.release, kMinTravel, kMaxTravel);
    out.pressDeadzone = std::clamp(entry.pressDeadzone, 0, kMaxDeadzone);
    out.releaseDeadzone = std::clamp(entry.releaseDeadzone, 0, kMaxDeadzone);
    return out;
}

std::array<std::uint8_t, kEntrySize> EncodePerfEntry(const KeyPerfEntry& raw)
{
    const KeyPerfEntry entry = ClampedPerfEntry(raw);
    std::array<std::uint8_t, kEntrySize> bytes{};
    // The switch type is at most 31 after clamping, so it stays in bits 0-4 and never touches the
    // 0xA0 marks.
    bytes[kSwitchType] = static_cast<std::uint8_t>(kWrittenMarks | entry.switchType);
    bytes[kMode] = static_cast<std::uint8_t>(entry.keyMode);
    PutTravel(&bytes[kActuation], entry.actuation);
    PutTravel(&bytes[kPress], entry.press);
    PutTravel(&bytes[kRelease], entry.release);
    // With the state off, both zones stay zero. DecodePerfEntry then reads that back as the state
    // off.
    if (entry.deadzoneState) {
        PutDeadzone(bytes[kPress + 1], entry.pressDeadzone);
        PutDeadzone(bytes[kRelease + 1], entry.releaseDeadzone);
    }
    return bytes;
}

KeyPerfEntry DecodePerfEntry(const std::uint8_t* bytes)
{
    KeyPerfEntry entry;
    // The 0x1F mask strips the written marks in bits 5 and 7.
    entry.switchType = bytes[kSwitchType] & 0x1F;
    entry.keyMode = bytes[kMode];
    entry.actuation = TakeTravel(&bytes[kActuation]);
    entry.press = TakeTravel(&bytes[kPress]);
    entry.release = TakeTravel(&bytes[kRelease]);
    entry.pressDeadzone = TakeDeadzone(bytes[kPress + 1]);
    entry.releaseDeadzone = TakeDeadzone(bytes[kRelease + 1]);
    // A state that is on with both zones at 0 encodes exactly as one that is off, so it decodes as
    // off.
    entry.deadzoneState = entry.pressDeadzone != 0 || entry.releaseDeadzone != 0;
    // The mode byte is the keyboard's; a rapid-trigger mode it does not define is kept in range.
    return ClampedPerfEntry(entry);
}

KeyPerfEntry PerfBankTable::EntryAt(int position) const
{
    // A position out of range decodes all-zero bytes: switch type 0, every travel 1, no dead zone.
    if (position < 0 || position >= kPositions) {
        const std::array<std::uint8_t, kEntrySize> zero{};
        return DecodePerfEntry(zero.data());
    }
    return DecodePerfEntry(m_bytes.data() + kEntrySize * position);
}

void PerfBankTable::SetEntry(int position, const KeyPerfEntry& entry)
{
    if (position < 0 || position >= kPositions)
        return;
    const auto bytes = EncodePerfEntry(entry);
    std::copy(bytes.begin(), bytes.end(), m_bytes.begin() + kEntrySize * position);
}

std::uint16_t PerfBankReadOffset(int bank)
{
    // Out-of-range banks fall back to offset 0. Bank 2 reads from 1024 * 2 = 2048.
    if (bank < 0 || bank >= kBankCount)
        bank = 0;
    return static_cast<std::uint16_t>(kBankBytes * bank);
}

bool PerfEntryInChunk(int position, int chunk)
{
    // The check covers the chunk that holds the entry's first byte and the chunk that holds its
    // last. Position 7 spans bytes 56 .. 63, so it lies in chunk 1 only.
    const std::size_t start = kEntrySize * static_cast<std::size_t>(position);
    const std::size_t end = start + kEntrySize - 1;
    return static_cast<int>(start / block::kChunkSize) == chunk ||
           static_cast<int>(end / block::kChunkSize) == chunk;
}

} // namespace kx
