// The categories of the custom-key page's value picker and the items of each value list.
#pragma once

#include "features/keys/key_action_codec.h"

#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace kx {

// The category tabs, in tab order. The keyboard category uses the key chooser; every other one
// fills the value list.
enum class KeyCategory : int
{
    Keyboard = 0,
    Media = 1,
    ExtraKeys = 2,
    System = 3,
    Lighting = 4,
    Macros = 5,
    Mouse = 6,
};
inline constexpr int kKeyCategoryCount = 7;

// The category of a tab index; nothing for an index outside the tabs.
bool KeyCategoryOfTab(int tab, KeyCategory& category);
// The language text of a category's tab.
int KeyCategoryTextId(KeyCategory category);
// The assignment kind ("macro_type") a value of the category is stored as.
int AssignmentKindOf(KeyCategory category);

// One item of a value list: the stored value and the label drawn on the key (a line break draws
// the label on two lines).
struct KeyValueItem
{
    int value = 0;
    QString label;
};

// The number of recorded steps of a macro (by macro id), for the labels of the macro list.
using MacroStepCount = std::function<int(int macroId)>;

// The items of a category's value list; empty for the keyboard category.
std::vector<KeyValueItem> KeyValueItems(KeyCategory category, const TextLookup& text,
                                        const MacroStepCount& macroSteps = {});

// The label of a macro key: "M<id>" and, when the macro has recorded steps, their number on a
// second line.
QString MacroKeyLabel(int macroId, int steps);

// The macro list offers this many macro ids, 1 .. kMacroListSize, five to a row.
inline constexpr int kMacroListSize = 10;
inline constexpr int kMacroListColumns = 5;

// The pictures the mouse category shows beside its list, in list order.
const std::array<const char*, 8>& MouseActionPictures();

} // namespace kx
