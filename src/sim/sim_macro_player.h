// What the keyboard plays when a key whose action is 0x70 (macro) goes down: the events of one
// macro read from its macro table, as the keyboard's side sees them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kx::sim {

inline constexpr std::uint8_t kMacroAction = 0x70;

enum class MacroStepKind
{
    KeyDown,
    KeyUp,
    ModifierDown, // code: the modifier bit
    ModifierUp,
    MouseDown, // code: the button
    MouseUp,
    Nothing, // an event the keyboard does not act on; its delay still runs
};

struct MacroStep
{
    MacroStepKind kind = MacroStepKind::Nothing;
    int code = 0;
    int delayMs = 0;
    bool operator==(const MacroStep&) const = default;
};

struct MacroPlay
{
    int index = 0; // the macro's place in the table
    int layer = 0;
    int keyCode = 0; // the key that started it
    std::vector<MacroStep> steps;
};

// The events of macro `index`: from its slot to the next macro's start, the end of the events
// (a word of delay 0, which no event has) or the release that carries the last-event bit.
std::vector<MacroStep> ReadMacroSteps(const std::vector<std::uint8_t>& table, int index);

// "press 0x04 +120ms" lines, one per step, for the simulator menu and test messages.
std::string DescribeMacroSteps(const std::vector<MacroStep>& steps);

} // namespace kx::sim
