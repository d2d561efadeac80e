// The rules of the custom-key page for one assignment row: assigning a picked key or a value,
// applying a preset, resetting a key, and the rows a new profile starts with.
#pragma once

#include "features/keys/factory_fn_layers.h"
#include "features/keys/key_value_lists.h"
#include "keyboard/key_chooser.h"
#include "keyboard/key_item.h"
#include "store/records.h"

#include <vector>

namespace kx {

// The layers a new profile gets rows for: the standard layer and eight more.
inline constexpr int kNewProfileLayers = 9;
// The Fn key's assignment on the standard layer: the keyboard function "FN1".
inline constexpr int kFunctionFn1 = 0x1FF;

// A key picked in the key chooser; the chooser's disable entry without modifiers disables the key.
void AssignKeyChoice(KeyAssignmentRecord& row, const KeyChoice& choice);
// An item of a category's value list.
void AssignValue(KeyAssignmentRecord& row, KeyCategory category, int value, const QString& label);

// The row as the preset has the key: its preset key code and label; the Fn key becomes FN1.
void ApplyPresetToRow(KeyAssignmentRecord& row, int preset);
// Whether a standard-layer row still holds the key itself (or what the preset makes of it): the
// rows a preset may rewrite after the keyboard was read without undoing the user's own changes.
bool RowFollowsPreset(const KeyAssignmentRecord& row, int preset);

// The standard layer's factory form of a key: the key itself, or FN1 for the Fn key.
void ResetStandardLayerRow(KeyAssignmentRecord& row);
// A layer other than the standard one resets to the keyboard's factory row of that layer.
void ResetFromFactoryRow(KeyAssignmentRecord& row, const KeyAssignmentRecord& factory);
// No function: the key's entry on the keyboard stays zero and its label empty.
void ClearRow(KeyAssignmentRecord& row);
// A key whose function went away (its macro or advanced key was deleted), reset as "reset key"
// resets it: on the standard layer the key itself with the stored preset still in force, on an
// Fn layer the keyboard's factory row of that layer, or no function where there is none.
void ResetRowToDefault(KeyAssignmentRecord& row, const FactoryFnLayers& factory, int preset);

// The other key of a pair-key advanced key (rapid switch, SOCD, one-key switch) whose row this
// is: macro_value2 holds both key codes, one in each 16-bit half. 0 when the row is no pair key
// or names neither half as its own key.
int PairPartner(const KeyAssignmentRecord& row);

// The assignment rows of a new profile, one per key of the layout and layer: the keys themselves
// on the standard layer, the keyboard's factory rows on the Fn layers and nothing where the
// keyboard has no factory row (the Fn key keeps its layer function everywhere).
std::vector<KeyAssignmentRecord> NewProfileKeyRows(int profile, const std::vector<KeyItem>& keys,
                                                   const FactoryFnLayers& factory);

} // namespace kx
