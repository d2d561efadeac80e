// The keyboard's macro table: 32 start offsets, then every macro's events, 4 bytes each, built
// fresh for every macro-table write (0x0D). The table announces a final chunk of 0 bytes when its
// length is a whole number of chunks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kx {

namespace macro_table {
inline constexpr std::size_t kTableSize = 3584;
inline constexpr int kSlots = 32;
inline constexpr std::size_t kSlotBytes = 2;
inline constexpr std::size_t kEventsStart = kSlots * kSlotBytes; // 64
inline constexpr std::size_t kEventSize = 4;
inline constexpr int kMaxEvents = static_cast<int>((kTableSize - kEventsStart) / kEventSize);
static_assert(kMaxEvents == 880);
inline constexpr std::size_t kMinLength = kEventsStart + kEventSize; // room for the end mark
// Event bytes.
inline constexpr std::size_t kDelayLow = 0;
inline constexpr std::size_t kDelayHigh = 1;
inline constexpr std::size_t kFlags = 2;
inline constexpr std::size_t kCode = 3;
// Flags.
inline constexpr std::uint8_t kModifierPress = 0x41;
inline constexpr std::uint8_t kModifierRelease = 0x01;
inline constexpr std::uint8_t kKeyPress = 0x42;
inline constexpr std::uint8_t kKeyRelease = 0x02;
inline constexpr std::uint8_t kMousePress = 0xC2;
inline constexpr std::uint8_t kMouseRelease = 0x82;
inline constexpr std::uint8_t kLast = 0x80; // on the release that ends a macro, and the end mark
// The end mark that stands at the first event when no macro has any.
inline constexpr std::array<std::uint8_t, kEventSize> kEndMark = {0x00, 0x00, 0x80, 0x00};
// Delays travel in 16 bits; 0 never goes out, so a zeroed event is never a real one.
inline constexpr int kMinDelayMs = 1;
inline constexpr int kMaxDelayMs = 0xFFFF;
} // namespace macro_table

// The stored event types.
namespace macro_event_type {
inline constexpr int kKeyDown = 2;
inline constexpr int kKeyUp = 3;
inline constexpr int kMouseDown = 4;
inline constexpr int kMouseUp = 5;
} // namespace macro_event_type

// Stored values 224 .. 231 are the eight modifiers (left Ctrl .. right Windows).
inline constexpr int kMacroModifierFirst = 224;
inline constexpr int kMacroModifierLast = 231;
constexpr bool IsMacroModifier(int value)
{
    return value >= kMacroModifierFirst && value <= kMacroModifierLast;
}

// One stored event as the table needs it. usage: the HID usage of a key's virtual-key code (0
// when it has none); not read for modifiers and mouse buttons.
struct MacroTableEvent
{
    int type = 0;
    int value = 0;
    int usage = 0;
    int delayMs = 0;
};

// Every macro in list order (index 0 first), each with its events in order.
using MacroTableInput = std::vector<std::vector<MacroTableEvent>>;

// The 4 bytes of one event; last: the final event of its macro.
std::array<std::uint8_t, macro_table::kEventSize> EncodeMacroEvent(const MacroTableEvent& event, bool last);

struct MacroTableBytes
{
    // The table, as long as it is sent (at least 68 bytes); empty when it does not fit.
    std::vector<std::uint8_t> bytes;
    int events = 0;     // events of all macros
    int overEvents = 0; // events past the room of the table (0 when it fits)
    int overMacros = 0; // macros past the 32 slots (0 when it fits)
    bool Fits() const { return overEvents == 0 && overMacros == 0; }
};

// The table of all macros, or, when they do not fit (more than 32 macros or 880 events), no
// bytes and by how much they are over: nothing is ever written past the table.
MacroTableBytes BuildMacroTable(const MacroTableInput& macros);

} // namespace kx
