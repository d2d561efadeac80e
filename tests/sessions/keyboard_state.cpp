// Decoding a simulated keyboard's tables for the whole-session test.
#include "sessions/keyboard_state.h"

#include "protocol/key_action.h"
#include "protocol/macro_table_codec.h"
#include "sim/sim_firmware.h"
#include "sim/sim_keyboard.h"
#include "sim/sim_perf_table.h"

#include <cstdio>

namespace kx {

namespace {

// Turns a simulated keyboard's firmware tables into readable text and finds the first place two
// such snapshots differ. ReadKeyboardState copies the assignment, DKS, pair, toggle and macro
// tables in one Inspect call. It then renders each of the 8 layers × 128 positions through
// KeyWords, which follows an entry's slot index into the matching side table, so a comparison sees
// what the slot holds rather than its number. FirstDifference checks an expected state against a
// held one in a fixed order (keys, performance, colours, options, light) and describes the first
// mismatch, or returns an empty string when all agree.
constexpr int kLayers = 8;
constexpr std::size_t kLayerBytes = 512;
constexpr int kPositions = 128;
constexpr std::size_t kDksSlotBytes = 24;
constexpr std::size_t kPairSlotBytes = 6;
constexpr std::size_t kToggleSlotBytes = 3;

// Bytes past the end of the vector render as "00", so the result is always 2 × count characters.
// For example, a 3-byte vector with from 2 and count 3 gives its last byte followed by "0000". The
// cell holds two hex digits and the terminator.
std::string Hex(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t count)
{
    std::string text;
    char cell[4];
    for (std::size_t i = from; i < from + count; ++i) {
        std::snprintf(cell, sizeof cell, "%02x", i < bytes.size() ? bytes[i] : 0);
        text += cell;
    }
    return text;
}

// The events of the macro in slot `index` of the macro table, up to its last one.
std::string MacroEvents(const std::vector<std::uint8_t>& table, int index)
{
    const std::size_t slot = static_cast<std::size_t>(index) * macro_table::kSlotBytes;
    if (slot + 1 >= table.size())
        return "no slot";
    // The slot's first two bytes are a little-endian offset to its first event: bytes 0x10, 0x02
    // give offset 0x0210.
    std::size_t at = table[slot] | (static_cast<std::size_t>(table[slot + 1]) << 8);
    std::string text;
    // The loop is bounded both by kMaxEvents and by the table's end, so an offset chain that never
    // marks a last event still stops.
    for (int n = 0; n < macro_table::kMaxEvents && at + macro_table::kEventSize <= table.size(); ++n) {
        // A zeroed event is never a real one: the table ends there.
        if (table[at] == 0 && table[at + 1] == 0 && table[at + 2] == 0 && table[at + 3] == 0)
            break;
        text += Hex(table, at, macro_table::kEventSize) + " ";
        // The event flagged as last is already in the text before the loop stops.
        if ((table[at + macro_table::kFlags] & macro_table::kLast) != 0)
            break;
        at += macro_table::kEventSize;
    }
    return text.empty() ? "empty" : text;
}

// Holds copies taken inside Inspect, so decoding runs on them afterwards.
struct Tables
{
    std::vector<std::uint8_t> keys, dks, pairs, toggles, macros;
};

std::string KeyWords(const Tables& t, int layer, int position)
{
    // Each layer takes 512 bytes and each position 3, so layer 2, position 5 starts at 1024 + 15 =
    // 1039.
    const std::size_t at = static_cast<std::size_t>(layer) * kLayerBytes + 3 * static_cast<std::size_t>(position);
    if (at + 3 > t.keys.size())
        return "none";
    const KeyAction entry{t.keys[at], t.keys[at + 1], t.keys[at + 2]};
    using namespace key_action_kind;
    switch (entry.kind) {
    case kDks:
        // value1 is the slot index, so DKS slot 2 shows bytes 48 to 71 of the DKS table.
        return "DKS [" + Hex(t.dks, entry.value1 * kDksSlotBytes, kDksSlotBytes) + "]";
    case kTgl:
        return "TGL [" + Hex(t.toggles, entry.value1 * kToggleSlotBytes, kToggleSlotBytes) + "]";
    case kMt:
        return "MT [" + Hex(t.pairs, entry.value1 * kPairSlotBytes, kPairSlotBytes) + "]";
    case kRs:
    case kSocd:
    case kOks:
        // These three kinds share the pair table with MT and also show value2 as the other
        // position.
        return std::string(entry.kind == kRs ? "RS" : entry.kind == kSocd ? "SOCD" : "OKS") + " with position " +
               std::to_string(entry.value2) + " [" + Hex(t.pairs, entry.value1 * kPairSlotBytes, kPairSlotBytes) +
               "]";
    case kMacro:
        return "macro [" + MacroEvents(t.macros, entry.value1) + "] played " + std::to_string(entry.value2);
    default:
        // Every other kind shows its raw three bytes.
        return Hex(t.keys, at, 3);
    }
}

} // namespace

KeyboardState ReadKeyboardState(const SimKeyboard& keyboard, int bank)
{
    Tables t = keyboard.Inspect([](const SimFirmware& f) {
        return Tables{f.AssignmentTable(), f.DksTable(), f.PairTable(), f.ToggleTable(), f.MacroTable()};
    });
    KeyboardState state;
    for (int layer = 0; layer < kLayers; ++layer) {
        for (int position = 0; position < kPositions; ++position)
            state.keys[{layer, position}] = KeyWords(t, layer, position);
    }
    const std::vector<std::uint8_t> performance = keyboard.PerformanceTable();
    for (int position = 0; position < sim::kPerformancePositions; ++position)
        state.performance[position] =
            Hex(performance, sim::PerformanceOffset(bank, position), sim::kPerformanceEntrySize);
    const std::vector<std::uint8_t> colours = keyboard.ColourTable();
    state.colours = Hex(colours, 0, colours.size());
    const sim::SettingsBlock settings = keyboard.Settings();
    std::vector<std::uint8_t> block(settings.begin(), settings.end());
    // Clears the performance-page flag in the copy, so that bit reads as zero in any range
    // rendered below.
    block[sim::kSettingsFlags] &= static_cast<std::uint8_t>(~sim::kFlagPerformancePage);
    state.options = Hex(block, sim::kSettingsRates, 4);
    // The range is inclusive, running from the light mode byte through the blue byte.
    state.light = Hex(block, sim::kSettingsLightMode, sim::kSettingsBlue - sim::kSettingsLightMode + 1);
    return state;
}

std::string FirstDifference(const KeyboardState& should, const KeyboardState& holds,
                            const std::map<int, int>& codeOfPosition)
{
    // A position with no known key code is named with "?".
    const auto keyName = [&](int position) {
        const auto it = codeOfPosition.find(position);
        return "key " + (it != codeOfPosition.end() ? std::to_string(it->second) : std::string("?")) +
               " (position " + std::to_string(position) + ")";
    };
    for (const auto& [where, words] : should.keys) {
        const auto it = holds.keys.find(where);
        // A key present only in the expected state is reported as holding "nothing".
        const std::string held = it != holds.keys.end() ? it->second : "nothing";
        if (held != words)
            return "layer " + std::to_string(where.first) + ", " + keyName(where.second) + ": should be " + words +
                   ", holds " + held;
    }
    for (const auto& [position, bytes] : should.performance) {
        const auto it = holds.performance.find(position);
        if (it == holds.performance.end() || it->second != bytes)
            return "performance of " + keyName(position) + ": should be " + bytes + ", holds " +
                   (it != holds.performance.end() ? it->second : "nothing");
    }
    if (should.colours != holds.colours) {
        // Each colour is 6 hex characters (3 bytes), so chunk i / 6 is the position it belongs to.
        for (std::size_t i = 0; i + 6 <= should.colours.size(); i += 6) {
            if (should.colours.compare(i, 6, holds.colours, i, 6) != 0)
                return "colour of " + keyName(static_cast<int>(i / 6)) + ": should be " + should.colours.substr(i, 6) +
                       ", holds " + holds.colours.substr(i, 6);
        }
    }
    if (should.options != holds.options)
        return "device options: should be " + should.options + ", hold " + holds.options;
    if (should.light != holds.light)
        return "light settings: should be " + should.light + ", hold " + holds.light;
    // An empty string means the two states agree.
    return {};
}

} // namespace kx
