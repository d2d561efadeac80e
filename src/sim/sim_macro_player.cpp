// Reading the macro table the way the keyboard plays it.
#include "sim/sim_macro_player.h"

#include <cstdio>

namespace kx::sim {
namespace {

constexpr int kSlots = 32;
constexpr std::size_t kFirstEvent = 64;
constexpr std::size_t kEvent = 4;
constexpr std::uint8_t kLastBit = 0x80;
constexpr std::uint8_t kPressBit = 0x40;
constexpr std::uint8_t kKindMask = 0x03;
constexpr std::uint8_t kModifierKind = 0x01;
constexpr std::uint8_t kKeyKind = 0x02;
// Mouse events carry both high bits on the press (0xC2) and the high bit on the release (0x82),
// which is also a key release ending its macro: button numbers are 1 .. 3, and no key has a
// usage that low, so the code tells the two apart.
constexpr int kHighestMouseButton = 3;

int WordAt(const std::vector<std::uint8_t>& table, std::size_t at)
{
    return at + 1 < table.size() ? table[at] | (table[at + 1] << 8) : 0;
}

MacroStep StepOf(std::uint8_t flags, std::uint8_t code, int delay)
{
    MacroStep step;
    step.code = code;
    step.delayMs = delay;
    const bool press = (flags & kPressBit) != 0;
    const bool high = (flags & kLastBit) != 0;
    if ((flags & kKindMask) == kModifierKind)
        step.kind = press ? MacroStepKind::ModifierDown : MacroStepKind::ModifierUp;
    else if ((flags & kKindMask) == kKeyKind) {
        const bool mouse = high && code >= 1 && code <= kHighestMouseButton;
        if (mouse)
            step.kind = press ? MacroStepKind::MouseDown : MacroStepKind::MouseUp;
        else
            step.kind = press ? MacroStepKind::KeyDown : MacroStepKind::KeyUp;
    }
    return step;
}

} // namespace

std::vector<MacroStep> ReadMacroSteps(const std::vector<std::uint8_t>& table, int index)
{
    std::vector<MacroStep> steps;
    if (index < 0 || index >= kSlots || table.size() < kFirstEvent + kEvent)
        return steps;
    const std::size_t start = static_cast<std::size_t>(WordAt(table, 2 * static_cast<std::size_t>(index)));
    std::size_t end = table.size();
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::size_t other = static_cast<std::size_t>(WordAt(table, 2 * static_cast<std::size_t>(slot)));
        if (other > start && other < end)
            end = other;
    }
    if (start < kFirstEvent)
        return steps;
    for (std::size_t at = start; at + kEvent <= end; at += kEvent) {
        const int delay = WordAt(table, at);
        if (delay == 0)
            break; // past the events, or the end mark
        const std::uint8_t flags = table[at + 2];
        const MacroStep step = StepOf(flags, table[at + 3], delay);
        steps.push_back(step);
        const bool release = step.kind == MacroStepKind::KeyUp || step.kind == MacroStepKind::ModifierUp;
        if (release && (flags & kLastBit) != 0)
            break;
    }
    return steps;
}

std::string DescribeMacroSteps(const std::vector<MacroStep>& steps)
{
    std::string text;
    char line[64];
    for (const MacroStep& step : steps) {
        const char* what = "nothing";
        switch (step.kind) {
        case MacroStepKind::KeyDown: what = "press"; break;
        case MacroStepKind::KeyUp: what = "release"; break;
        case MacroStepKind::ModifierDown: what = "modifier press"; break;
        case MacroStepKind::ModifierUp: what = "modifier release"; break;
        case MacroStepKind::MouseDown: what = "mouse press"; break;
        case MacroStepKind::MouseUp: what = "mouse release"; break;
        case MacroStepKind::Nothing: break;
        }
        std::snprintf(line, sizeof line, "%s 0x%02X, wait %d ms\n", what, step.code, step.delayMs);
        text += line;
    }
    return text;
}

} // namespace kx::sim
