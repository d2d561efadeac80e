// Row rules of the custom-key page: what a pick, a preset or a reset makes of a key's row.
#include "features/keys/key_assignment_rules.h"

#include "features/keys/key_presets.h"
#include "keyboard/key_name.h"
#include "protocol/key_action.h"

namespace kx {

namespace {

// A pair key's macroValue2 holds two key codes, one per 16-bit half; PairPartner splits them.
constexpr int kPairHalfBits = 16;
constexpr int kPairHalfMask = 0xFFFF;

bool IsPairKey(int macroType)
{
    return macroType == assignment_kind::kRs || macroType == assignment_kind::kSocd ||
           macroType == assignment_kind::kOks;
}

} // namespace

// Copies the chooser's key, modifier, third value and label. The disable choice with no modifier
// and no third value becomes kDisabled with value 1, which the encoder sends with both value bytes
// zero.
void AssignKeyChoice(KeyAssignmentRecord& row, const KeyChoice& choice)
{
    row.macroType = assignment_kind::kKey;
    row.macroValue = choice.keyCode;
    row.macroValue2 = choice.modifierValue;
    row.macroValue3 = choice.thirdValue;
    row.macroDesc = choice.label;
    if (choice.keyCode == kDisableKeyCode && choice.modifierValue == 0 && choice.thirdValue == 0) {
        row.macroType = assignment_kind::kDisabled;
        row.macroValue = 1;
    }
}

void AssignValue(KeyAssignmentRecord& row, KeyCategory category, int value, const QString& label)
{
    row.macroType = AssignmentKindOf(category);
    row.macroValue = value;
    // The second and third values are cleared, so a modifier or pair left from the previous
    // assignment does not travel with the new value.
    row.macroValue2 = 0;
    row.macroValue3 = 0;
    row.macroDesc = label;
}

void ApplyPresetToRow(KeyAssignmentRecord& row, int preset)
{
    // No preset remaps the Fn key: it becomes function Fn1 and its second and third values stay as
    // they were.
    if (row.keyCode == kUsageFn) {
        row.macroType = assignment_kind::kFunction;
        row.macroValue = kFunctionFn1;
        row.macroDesc = KeyName(kUsageFn);
        return;
    }
    const PresetKey key = PresetTransform(preset, row.keyCode);
    // The second and third values stay, as for a key combination's modifiers; but an advanced
    // key's are its pair and partner, which as a plain key's modifier byte would send garbage.
    if (row.macroType >= assignment_kind::kDks && row.macroType <= assignment_kind::kOks) {
        row.macroValue2 = 0;
        row.macroValue3 = 0;
    }
    // After that check a plain key combination keeps its modifier, so a row holding Ctrl with a
    // key still holds Ctrl once the preset replaces the key.
    row.macroType = assignment_kind::kKey;
    row.macroValue = key.keyCode;
    row.macroDesc = key.label;
}

bool RowFollowsPreset(const KeyAssignmentRecord& row, int preset)
{
    // A row follows the preset when it is the Fn1 function on the Fn key, or a plain key with no
    // modifier that sends either its own key or the preset's key for it; any other row counts as
    // the user's own choice.
    if (row.keyCode == kUsageFn)
        return row.macroType == assignment_kind::kFunction && row.macroValue == kFunctionFn1;
    if (row.macroType != assignment_kind::kKey || row.macroValue2 != 0)
        return false;
    return row.macroValue == row.keyCode || row.macroValue == PresetTransform(preset, row.keyCode).keyCode;
}

void ResetStandardLayerRow(KeyAssignmentRecord& row)
{
    row.macroValue2 = 0;
    row.macroValue3 = 0;
    // Fn gets its Fn1 function back instead of itself as a plain key; in both cases the label is
    // the key's own name.
    if (row.keyCode == kUsageFn) {
        row.macroType = assignment_kind::kFunction;
        row.macroValue = kFunctionFn1;
    } else {
        row.macroType = assignment_kind::kKey;
        row.macroValue = row.keyCode;
    }
    row.macroDesc = KeyName(row.keyCode);
}

void ResetFromFactoryRow(KeyAssignmentRecord& row, const KeyAssignmentRecord& factory)
{
    row.macroType = factory.macroType;
    row.macroValue = factory.macroValue;
    row.macroValue2 = factory.macroValue2;
    row.macroValue3 = factory.macroValue3;
    row.macroDesc = factory.macroDesc;
}

void ClearRow(KeyAssignmentRecord& row)
{
    row.macroType = assignment_kind::kNone;
    row.macroValue = 0;
    row.macroValue2 = 0;
    row.macroValue3 = 0;
    row.macroDesc.clear();
}

void ResetRowToDefault(KeyAssignmentRecord& row, const FactoryFnLayers& factory, int preset)
{
    // On the standard layer the row becomes the plain key, then takes the preset when it is a key
    // preset. On an Fn layer it takes the factory row, or becomes empty where the keyboard has
    // none.
    if (row.fnLayer == 0) {
        ResetStandardLayerRow(row);
        if (IsKeyPreset(preset))
            ApplyPresetToRow(row, preset);
    } else if (const KeyAssignmentRecord* found = factory.Find(row.fnLayer, row.keyCode))
        ResetFromFactoryRow(row, *found);
    else
        ClearRow(row);
}

int PairPartner(const KeyAssignmentRecord& row)
{
    if (!IsPairKey(row.macroType))
        return 0;
    // For a row on key 4 with macroValue2 = (30 << 16) | 4, low is 4, so the partner is 30. A key
    // found in neither half gives 0, as does any kind that is not a pair key.
    const int low = row.macroValue2 & kPairHalfMask;
    const int high = (row.macroValue2 >> kPairHalfBits) & kPairHalfMask;
    if (low == row.keyCode)
        return high;
    if (high == row.keyCode)
        return low;
    return 0;
}

std::vector<KeyAssignmentRecord> NewProfileKeyRows(int profile, const std::vector<KeyItem>& keys,
                                                   const FactoryFnLayers& factory)
{
    std::vector<KeyAssignmentRecord> rows;
    // Rows come out layer by layer, and each layer lists every key in the order of keys.
    rows.reserve(keys.size() * kNewProfileLayers);
    for (int layer = 0; layer < kNewProfileLayers; ++layer) {
        for (const KeyItem& key : keys) {
            KeyAssignmentRecord row;
            row.profile = profile;
            row.fnLayer = layer;
            row.keyCode = key.keyCode;
            // The standard layer never takes a factory row; an Fn layer uses one whenever the
            // keyboard has it for that key.
            const KeyAssignmentRecord* factoryRow = layer == 0 ? nullptr : factory.Find(layer, key.keyCode);
            if (factoryRow) {
                ResetFromFactoryRow(row, *factoryRow);
            } else if (key.keyCode == kUsageFn) {
                // The Fn key keeps its layer function on every layer: as a plain key it would
                // send nothing and the user could not reach the other layers any more.
                row.macroType = assignment_kind::kFunction;
                row.macroValue = kFunctionFn1;
                // Only the standard layer shows the Fn key's label; on the Fn layers it holds the
                // function with no label.
                row.macroDesc = layer == 0 ? key.label : QString();
            } else if (layer == 0) {
                row.macroType = assignment_kind::kKey;
                row.macroValue = key.keyCode;
                row.macroDesc = key.label;
            } else {
                // Any other key on an Fn layer without a factory row starts empty.
                ClearRow(row);
            }
            rows.push_back(row);
        }
    }
    return rows;
}

} // namespace kx
