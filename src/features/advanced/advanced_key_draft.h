// What the advanced-key editor holds while the user edits one advanced key, the checks its OK
// makes, and the record (with the dynamic keystroke's four actions) it stores.
#pragma once

#include "features/advanced/advanced_key_stores.h"
#include <QString>
#include <array>

namespace kx {

struct AdvancedKeyRecord;

namespace advanced_range {
// Mod-tap hold time in steps of 10 ms.
inline constexpr int kHoldMin = 1;
inline constexpr int kHoldMax = 100;
inline constexpr int kHoldDefault = 20;
inline constexpr int kHoldStepMs = 10;
// Sensitivities and actuation points of the pair kinds, in fiftieths of a millimetre.
inline constexpr int kSensitivityMin = 1;
inline constexpr int kSensitivityMax = 110;
inline constexpr int kSensitivityDefault = 20;
inline constexpr int kActuationMin = 5;
inline constexpr int kActuationMax = 200;
inline constexpr int kActuationDefault = 75;
// Dynamic keystroke travel points in tenths of a millimetre (one byte each).
inline constexpr int kPointMin = 1;
inline constexpr int kPointMax = 255;
inline constexpr std::array<int, 4> kPointDefaults{15, 20, 30, 35};
// SOCD offers modes 0 .. 3, the one-key switch 0 (none) .. 3.
inline constexpr int kModeCount = 4;
} // namespace advanced_range

inline constexpr int kDksPointCount = 4;
inline constexpr int kDksActionCount = 4;

struct DksKeyAction
{
    int keyCode = 0;
    QString keyName;
    // Which travel points press and release the action (see DksTriggerBit).
    int triggerMask = 0;
};

// The bit of a dynamic keystroke action's trigger mask that fires it at a travel point: pressing
// past the point going down, or coming back up over it.
enum class DksEdge
{
    Down = 0,
    Up = 1,
};
int DksTriggerBit(int point, DksEdge edge);

struct AdvancedKeyDraft
{
    int macroType = 0;
    // The key on the picture (dynamic keystroke, mod-tap, toggle) or the pair (first, second).
    int keyCode = 0;
    int pairFirst = 0;
    int pairSecond = 0;
    // Dynamic keystroke.
    std::array<int, kDksPointCount> points = advanced_range::kPointDefaults;
    std::array<DksKeyAction, kDksActionCount> actions{};
    // Mod-tap (tap key, hold key) and toggle (first key only).
    int firstKey = 0;
    QString firstName;
    int secondKey = 0;
    QString secondName;
    int holdSteps = advanced_range::kHoldDefault;
    // Rapid switch, SOCD, one-key switch.
    int sensitivity = advanced_range::kSensitivityDefault;
    bool separateSensitivity = false; // SOCD only: release has its own slider
    int releaseSensitivity = advanced_range::kSensitivityDefault;
    int actuation = advanced_range::kActuationDefault;
    int mode = 0;
};

enum class DraftProblem
{
    None,
    MissingKey, // a key the kind needs is not chosen
    SameKeys,   // a pair names one key twice
    NotAdvanced,
};

// What the editor's OK refuses: a kind without its key (or either key of a pair, or the keys its
// actions send), or a pair of one key with itself.
DraftProblem CheckDraft(const AdvancedKeyDraft& draft);

// The record the draft stores as, for profile and layer; values are clamped to their ranges.
AdvancedKeyRecord RecordOfDraft(const AdvancedKeyDraft& draft, int profile, int layer);
// The mode byte of SOCD and the one-key switch: bit 0 set, the mode in bits 4 .. 5.
int ModeByte(int mode);

// Stores the draft: a new record when editId < 1, else the record editId is updated; a dynamic
// keystroke's actions are written anew. Returns the record's id, 0 when nothing was stored.
int StoreDraft(AdvancedKeyStores store, const AdvancedKeyDraft& draft, int profile, int layer, int editId);
// The draft of a stored record, for editing it. A dynamic keystroke with fewer than four stored
// actions gets the missing ones empty. False when the record does not exist.
bool LoadDraft(AdvancedKeyStores store, int macroId, AdvancedKeyDraft& draft);

} // namespace kx
