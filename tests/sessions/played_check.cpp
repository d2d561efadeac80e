// Pressing keys on the simulated keyboard and reading back what they played.
#include "sessions/played_check.h"

#include "features/advanced/advanced_key_draft.h"
#include "keyboard/virtual_key_usage.h"
#include "protocol/key_action.h"
#include "protocol/macro_table_codec.h"
#include "sessions/session_rig.h"
#include "sim/sim_firmware.h"

#include <algorithm>
#include <tuple>

namespace kx {

namespace {

// Each of the eight modifier usages becomes one bit of the modifier byte: 0xE0 gives bit 0 (value
// 1), and 0xE2 gives bit 2 (value 4) with key code 0.
constexpr int kFirstModifierUsage = 0xE0;
constexpr int kLastModifierUsage = 0xE7;
// A draft point is multiplied by 10 before it is compared with the model's travel. A point of 15
// lies at 150, so a travel of 140 never reaches it.
constexpr int kTenthsToHundredths = 10;
// Each trigger point owns four bits of triggerMask. Bit 0 of the group fires going down and bit 1
// going up, so point 2 uses bit 8 for the press and bit 9 for the release.
constexpr int kBitsPerPoint = 4;

using Played = std::tuple<int, int, int, bool>; // modifier, key code, point, going down

std::string Words(std::vector<Played> actions)
{
    // Sorting lets two lists holding the same actions in a different order give the same words.
    // The vector is taken by value, so the caller's order is untouched.
    std::sort(actions.begin(), actions.end());
    std::string text;
    for (const auto& [modifier, code, point, down] : actions)
        text += "(" + std::to_string(modifier) + "/" + std::to_string(code) + " at point " + std::to_string(point) +
                (down ? " down) " : " up) ");
    // An empty list reads "nothing", so a message never shows a blank.
    return text.empty() ? "nothing" : text;
}

// A key as a keyboard sends it: a modifier as its bit, any other key as its usage.
std::pair<int, int> SentKey(int usage)
{
    if (usage >= kFirstModifierUsage && usage <= kLastModifierUsage)
        return {1 << (usage - kFirstModifierUsage), 0};
    return {0, usage};
}

// What a full press and release of a dynamic keystroke plays: at every travel point the key
// reaches, each action whose trigger names that point and direction.
std::vector<Played> DksShouldPlay(const AdvancedKeyDraft& draft, int travel)
{
    std::vector<Played> played;
    for (int point = 0; point < kDksPointCount; ++point) {
        const int at = draft.points[static_cast<std::size_t>(point)];
        // Points that are unset (zero or negative) or lie beyond the full travel are skipped,
        // since a full press never crosses them.
        if (at <= 0 || at * kTenthsToHundredths > travel)
            continue;
        for (const DksKeyAction& action : draft.actions) {
            const auto [modifier, code] = SentKey(action.keyCode);
            // An action that sends neither a modifier nor a key plays nothing, so it is left out
            // of the expectation.
            if (modifier == 0 && code == 0)
                continue;
            for (const bool down : {true, false}) {
                if ((action.triggerMask >> (point * kBitsPerPoint + (down ? 0 : 1)) & 1) != 0)
                    played.emplace_back(modifier, code, point, down);
            }
        }
    }
    return played;
}

std::vector<sim::MacroStep> MacroShouldPlay(KeyboardDB& db, int macroId)
{
    std::vector<MacroEventRecord> events;
    db.ListMacroEvents(macroId, events);
    std::vector<sim::MacroStep> steps;
    for (const MacroEventRecord& event : events) {
        // A recorded delay outside the macro table's bounds is expected at the nearest bound. For
        // example, a delay below kMinDelayMs is expected as kMinDelayMs.
        const int delay = std::clamp(event.delayTime, macro_table::kMinDelayMs, macro_table::kMaxDelayMs);
        const bool down = event.type == macro_event_type::kKeyDown || event.type == macro_event_type::kMouseDown;
        // Mouse events keep their value. Macro modifiers become a bit counted from
        // kMacroModifierFirst, so the first gives 1 and the next gives 2. Any other key is turned
        // from a virtual key into its usage.
        if (event.type == macro_event_type::kMouseDown || event.type == macro_event_type::kMouseUp)
            steps.push_back({down ? sim::MacroStepKind::MouseDown : sim::MacroStepKind::MouseUp, event.value, delay});
        else if (IsMacroModifier(event.value))
            steps.push_back({down ? sim::MacroStepKind::ModifierDown : sim::MacroStepKind::ModifierUp,
                             1 << (event.value - kMacroModifierFirst), delay});
        else
            steps.push_back(
                {down ? sim::MacroStepKind::KeyDown : sim::MacroStepKind::KeyUp, VirtualKeyToUsage(event.value), delay});
    }
    return steps;
}

// Down to the bottom and back; what the keyboard played on the way.
std::vector<Played> PressFully(SimKeyboard& keyboard, int code, std::vector<sim::MacroPlay>& macros)
{
    const auto counts = [&] {
        return keyboard.Inspect([](const SimFirmware& f) {
            return std::pair{f.PlayedActions().size(), f.MacroPlays().size()};
        });
    };
    // The log sizes are taken before pressing, so that afterwards only the entries this press
    // added are read.
    const auto [actionsBefore, macrosBefore] = counts();
    const int travel = keyboard.Model().travelLength;
    // The key is pressed to the full travel and then released to 0, so the points on both the way
    // down and the way up are crossed.
    keyboard.PressKey(code, travel);
    keyboard.PressKey(code, 0);
    return keyboard.Inspect([&, before = actionsBefore, macroBefore = macrosBefore](const SimFirmware& f) {
        // The keyboard keeps the latest few hundred; a check presses far fewer keys than that.
        std::vector<Played> played;
        const auto& all = f.PlayedActions();
        // If the log has grown shorter than the earlier count, std::min makes the loop read
        // nothing rather than index past the end.
        for (std::size_t i = std::min(before, all.size()); i < all.size(); ++i)
            played.emplace_back(all[i].modifier, all[i].keyCode, all[i].point, all[i].goingDown);
        // The macro plays added by this press go back to the caller through `macros`.
        macros.assign(f.MacroPlays().begin() + static_cast<std::ptrdiff_t>(macroBefore), f.MacroPlays().end());
        return played;
    });
}

} // namespace

std::string CheckPlayedActions(SessionRig& rig, int start, int sample)
{
    SimKeyboard& keyboard = rig.Keyboard();
    const int layer = keyboard.Layer();
    const int profile = rig.ActiveProfile();
    const std::vector<int> keys = rig.keyPicture.KeyCodes();
    int checked = 0;
    // The loop stops once `sample` dynamic-keystroke or macro keys have been pressed, or once
    // every key has been visited once. Keys with other assignments do not count.
    for (std::size_t n = 0; n < keys.size() && checked < sample; ++n) {
        // The scan starts after `start` and wraps round. With 10 keys and start 9, the first index
        // is (9 + 1 + 0) % 10 = 0.
        const int code = keys[(static_cast<std::size_t>(start) + 1 + n) % keys.size()];
        KeyAssignmentRecord row;
        // Keys that have no row in the active profile's layer are skipped.
        if (!rig.db.GetKeyAssignment(profile, layer, code, row))
            continue;
        const std::string where = "layer " + std::to_string(layer) + ", key " + std::to_string(code);
        if (row.macroType == assignment_kind::kDks) {
            AdvancedKeyDraft draft;
            if (!LoadDraft(rig.db, row.macroValue, draft))
                return where + ": the settings name a dynamic keystroke they do not hold";
            ++checked;
            std::vector<sim::MacroPlay> macros;
            const std::vector<Played> played = PressFully(keyboard, code, macros);
            const std::vector<Played> should = DksShouldPlay(draft, keyboard.Model().travelLength);
            // Comparing the sorted words compares the two sets of actions regardless of the order
            // they were played in.
            if (Words(played) != Words(should))
                return where + " pressed: should play " + Words(should) + ", played " + Words(played);
        } else if (row.macroType == assignment_kind::kMacro) {
            ++checked;
            std::vector<sim::MacroPlay> macros;
            PressFully(keyboard, code, macros);
            const std::vector<sim::MacroStep> should = MacroShouldPlay(rig.db, row.macroValue);
            // A full press must start exactly one macro play. With none, `played` is empty so that
            // the message can still show both sides.
            const std::vector<sim::MacroStep> played = macros.empty() ? std::vector<sim::MacroStep>{} : macros[0].steps;
            if (macros.size() != 1 || played != should)
                return where + " pressed: should play the macro\n" + sim::DescribeMacroSteps(should) + "played " +
                       std::to_string(macros.size()) + " macros, the first\n" + sim::DescribeMacroSteps(played);
        }
    }
    // The result is also empty when no key of the layer has a dynamic keystroke or a macro.
    return {};
}

} // namespace kx
