// Control ids of the advanced-key page and of its editor.
#pragma once

namespace kx {

namespace advanced_key_id {
inline constexpr int kResetKey = 107;      // reset the selected key
inline constexpr int kResetAll = 108;      // reset every key of the layer
inline constexpr int kLayerSelector = 111; // standard, FN1, FN2; follows the custom-key page's
// Ids of our own for the page's picture, list and the list's delete button.
inline constexpr int kKeyboard = 112;
inline constexpr int kList = 113;
inline constexpr int kDelete = 114;
inline constexpr int kHeldKeys = 115; // the key check
// The kind buttons: DKS, MT, TGL, RS, SOCD, OKS.
inline constexpr int kKindFirst = 121;
inline constexpr int kKindLast = 126;
} // namespace advanced_key_id

// The editor's own controls (inside its window).
namespace advanced_editor_id {
inline constexpr int kTitle = 1;
inline constexpr int kKeys = 2; // the key on the picture, or the pair
inline constexpr int kHelp = 3;
inline constexpr int kOk = 4;
inline constexpr int kCancel = 5;
inline constexpr int kChooser = 6;
// Mod-tap and toggle: the key slots and the hold time.
inline constexpr int kFirstSlot = 10;
inline constexpr int kSecondSlot = 11;
inline constexpr int kHoldSlider = 12;
inline constexpr int kHoldLabel = 13;
// Dynamic keystroke: point n at kPointFirst + n, action n at kActionFirst + n, and the edge toggle
// of action a, point p, edge e at kTriggerFirst + a * 8 + p * 2 + e.
inline constexpr int kPointFirst = 20;
inline constexpr int kActionFirst = 30;
inline constexpr int kTriggerFirst = 40;
inline constexpr int kTriggerLast = kTriggerFirst + 31;
// Pair kinds.
inline constexpr int kSensitivity = 80;
inline constexpr int kSensitivityLabel = 81;
inline constexpr int kActuation = 82;
inline constexpr int kActuationLabel = 83;
inline constexpr int kSeparate = 84;
inline constexpr int kRelease = 85;
inline constexpr int kReleaseLabel = 86;
inline constexpr int kModeFirst = 90; // mode n at kModeFirst + n
inline constexpr int kModeCaption = 94;
} // namespace advanced_editor_id

} // namespace kx
