// The macro table, byte by byte.
#include "protocol/macro_table_codec.h"

#include <algorithm>

namespace kx {

using namespace macro_table;

namespace {

std::uint8_t LowByte(int value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

void PutWord(std::vector<std::uint8_t>& bytes, std::size_t at, int value)
{
    bytes[at] = LowByte(value);
    bytes[at + 1] = LowByte(value >> 8);
}

} // namespace

std::array<std::uint8_t, kEventSize> EncodeMacroEvent(const MacroTableEvent& event, bool last)
{
    // A delay the 16-bit field cannot hold is sent as its longest wait, not wrapped around.
    const int delay = std::clamp(event.delayMs, kMinDelayMs, kMaxDelayMs);
    std::uint8_t flags = 0;
    std::uint8_t code = 0;
    const bool modifier = IsMacroModifier(event.value);
    switch (event.type) {
    case macro_event_type::kKeyDown:
        flags = modifier ? kModifierPress : kKeyPress;
        code = modifier ? LowByte(1 << (event.value - kMacroModifierFirst)) : LowByte(event.usage);
        break;
    case macro_event_type::kKeyUp:
        flags = modifier ? kModifierRelease : kKeyRelease;
        code = modifier ? LowByte(1 << (event.value - kMacroModifierFirst)) : LowByte(event.usage);
        if (last)
            flags |= kLast;
        break;
    case macro_event_type::kMouseDown:
        flags = kMousePress;
        code = LowByte(event.value);
        break;
    case macro_event_type::kMouseUp:
        flags = kMouseRelease;
        code = LowByte(event.value);
        break;
    default:
        break; // an unknown event keeps its delay and does nothing
    }
    return {LowByte(delay), LowByte(delay >> 8), flags, code};
}

MacroTableBytes BuildMacroTable(const MacroTableInput& macros)
{
    MacroTableBytes result;
    for (const auto& events : macros)
        result.events += static_cast<int>(events.size());
    result.overMacros = std::max(0, static_cast<int>(macros.size()) - kSlots);
    result.overEvents = std::max(0, result.events - kMaxEvents);
    if (!result.Fits())
        return result;

    std::vector<std::uint8_t> table(kTableSize, 0);
    for (int slot = 0; slot < kSlots; ++slot)
        PutWord(table, slot * kSlotBytes, static_cast<int>(kEventsStart));
    std::copy(kEndMark.begin(), kEndMark.end(), table.begin() + kEventsStart);

    std::size_t offset = kEventsStart;
    bool anyEvents = false;
    std::vector<std::size_t> emptyMacros;
    for (std::size_t index = 0; index < macros.size(); ++index) {
        const auto& events = macros[index];
        // Each macro's slot holds where its events start.
        PutWord(table, index * kSlotBytes, static_cast<int>(offset));
        if (events.empty())
            emptyMacros.push_back(index);
        if (!events.empty() && !anyEvents) {
            std::fill_n(table.begin() + kEventsStart, kEventSize, 0);
            anyEvents = true;
        }
        for (std::size_t e = 0; e < events.size(); ++e) {
            const auto bytes = EncodeMacroEvent(events[e], e + 1 == events.size());
            std::copy(bytes.begin(), bytes.end(), table.begin() + offset);
            offset += kEventSize;
        }
    }
    // A macro without events must play nothing: its slot points at an end mark after the last
    // event. Pointing where the next macro's events start (or past the end, where a longer table
    // written before left its events) would play those.
    if (anyEvents && !emptyMacros.empty() && offset + kEventSize <= kTableSize) {
        std::copy(kEndMark.begin(), kEndMark.end(), table.begin() + offset);
        for (std::size_t index : emptyMacros)
            PutWord(table, index * kSlotBytes, static_cast<int>(offset));
        offset += kEventSize;
    }
    table.resize(std::max(offset, kMinLength));
    result.bytes = std::move(table);
    return result;
}

} // namespace kx
