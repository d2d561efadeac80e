// The value lists of the media, extra-key, system, lighting, macro and mouse categories.
#include "features/keys/key_value_lists.h"

#include "protocol/key_action.h"
#include "texts/text_ids.h"

namespace kx {

namespace {

// One entry of a fixed value list: the value stored for the key, and its label. A null label marks
// the one item whose label is a language text, filled in by FromFixed.
struct FixedItem
{
    int value;
    const char* label; // UTF-8
};

// List order is the order drawn, not value order. These values are stored with the media
// assignment kind (see AssignmentKindOf).
constexpr FixedItem kMediaItems[] = {
    {0x183, "Player"},
    {0xE9, "Vol+"},
    {0xEA, "Vol-"},
    {0xE2, "Mute"},
    {0xCD, "Play"},
    {0xB7, "Stop"},
    {0xB6, "Previous"},
    {0xB5, "Next"},
    {0x6F, "Screen\nBright+"},
    {0x70, "Screen\nBright-"},
    {0x223, "Web\nHome"},
    {0x227, "Web\nRefresh"},
    {0x226, "Web\nStop"},
    {0x224, "Web\nBackward"},
    {0x225, "Web\nForward"},
    {0x22A, "Web\nFavorites"},
    {0x221, "Web\nSearch"},
    {0x194, "PC"},
    {0x192, "Calculator"},
};

// Extra keys share the key assignment kind with the keyboard category, so these values sit in the
// same space as ordinary key codes.
constexpr FixedItem kExtraKeyItems[] = {
    {0x68, "F13"},
    {0x69, "F14"},
    {0x6A, "F15"},
    {0x6B, "F16"},
    {0x6C, "F17"},
    {0x6D, "F18"},
    {0x6E, "F19"},
    {0x6F, "F20"},
    {0x70, "F21"},
    {0x71, "F22"},
    {0x72, "F23"},
    {0x73, "F24"},
    {0x32, "NUHS"},
    {0x64, "NUBS"},
    {0x87, "Ro"},
    {0x89, "\uFFE5"},
    {0x8B, "\u7121\u5909\u63DB"},
    {0x91, "\u6F22\u5B57"},
    {0x90, "\uD55C\uC601"},
    {0x8A, "\u5909\u63DB"},
};

// The standard-layer item's label is a language text; it is filled in below.
constexpr int kStandardLayerFunction = 0xFF;
// System and lighting both map to the function kind, so their values must not collide. This table
// uses 1, 2, 7, 8, 0xFF and 0x1FF, and the lighting table uses 0x2E .. 0x3E.
constexpr FixedItem kSystemItems[] = {
    {1, "Lock"},    {2, "Win\nLock"}, {7, "Boot"}, {8, "Reset"}, {kStandardLayerFunction, nullptr},
    {0x1FF, "FN1"},
};

// For brightness and speed the minus item comes before the plus item although its value is higher
// (0x33 before 0x32), so list position cannot be derived from the value.
constexpr FixedItem kLightingItems[] = {
    {0x2E, "RGB Mode+"},   {0x2F, "RGB Mode-"},   {0x30, "RGB Mode"}, {0x31, "RGB Test"},
    {0x33, "Bright-"},     {0x32, "Bright+"},     {0x34, "Bright"},   {0x35, "Bright Off"},
    {0x37, "Speed-"},      {0x36, "Speed+"},      {0x38, "Speed"},    {0x39, "Light Left"},
    {0x3A, "Light Right"}, {0x3B, "Light Trend"}, {0x3C, "Color -"},  {0x3D, "Color +"},
    {0x3E, "Color"},
};

// The mouse list's order differs from the action numbers: buttons first, then the wheel.
constexpr int kMouseOrder[] = {
    mouse_action::kLeftButton,      mouse_action::kMiddleButton,  mouse_action::kRightButton,
    mouse_action::kLeftDoubleClick, mouse_action::kForwardButton, mouse_action::kBackButton,
    mouse_action::kWheelUp,         mouse_action::kWheelDown,
};

// N comes from the array type, so the vector is reserved to the exact size. Items keep table
// order.
template <std::size_t N>
std::vector<KeyValueItem> FromFixed(const FixedItem (&items)[N], const TextLookup& text)
{
    std::vector<KeyValueItem> out;
    out.reserve(N);
    for (const FixedItem& item : items) {
        // A null label takes the standard-layer text when a lookup is given; with no lookup the
        // label is empty. Only kSystemItems holds a null label.
        QString label = item.label ? QString::fromUtf8(item.label)
                                   : (text ? text(text_id::kSystemStandardLayer) : QString());
        out.push_back({item.value, std::move(label)});
    }
    return out;
}

} // namespace

// Relies on the enum values 0 .. 6 matching the tab indices and on kKeyCategoryCount being 7. On
// false, category is left untouched.
bool KeyCategoryOfTab(int tab, KeyCategory& category)
{
    if (tab < 0 || tab >= kKeyCategoryCount)
        return false;
    category = static_cast<KeyCategory>(tab);
    return true;
}

// Category texts are consecutive ids in enum order. For example, Lighting (4) gives
// kKeyCategoryFirst + 4.
int KeyCategoryTextId(KeyCategory category)
{
    return text_id::kKeyCategoryFirst + static_cast<int>(category);
}

// All seven categories are handled. kNone is reached only for a value cast from outside the enum.
int AssignmentKindOf(KeyCategory category)
{
    switch (category) {
    case KeyCategory::Keyboard:
    case KeyCategory::ExtraKeys:
        return assignment_kind::kKey;
    case KeyCategory::Media:
        return assignment_kind::kMedia;
    case KeyCategory::System:
    case KeyCategory::Lighting:
        return assignment_kind::kFunction;
    case KeyCategory::Macros:
        return assignment_kind::kMacro;
    case KeyCategory::Mouse:
        return assignment_kind::kMouse;
    }
    return assignment_kind::kNone;
}

// MacroKeyLabel(3, 12) gives "M3" and "(12)" on a second line. A step count of 0 or less gives
// just "M3".
QString MacroKeyLabel(int macroId, int steps)
{
    return steps > 0 ? QStringLiteral("M%1\n(%2)").arg(macroId).arg(steps)
                     : QStringLiteral("M%1").arg(macroId);
}

std::vector<KeyValueItem> KeyValueItems(KeyCategory category, const TextLookup& text,
                                        const MacroStepCount& macroSteps)
{
    switch (category) {
    case KeyCategory::Keyboard:
        return {};
    case KeyCategory::Media:
        return FromFixed(kMediaItems, text);
    case KeyCategory::ExtraKeys:
        return FromFixed(kExtraKeyItems, text);
    case KeyCategory::System:
        return FromFixed(kSystemItems, text);
    case KeyCategory::Lighting:
        return FromFixed(kLightingItems, text);
    // Ids run 1 .. kMacroListSize. Without a step-count callback every macro is labelled as having
    // no steps.
    case KeyCategory::Macros: {
        std::vector<KeyValueItem> out;
        for (int id = 1; id <= kMacroListSize; ++id)
            out.push_back({id, MacroKeyLabel(id, macroSteps ? macroSteps(id) : 0)});
        return out;
    }
    // Values are the action numbers in kMouseOrder's button-first order. Labels come from
    // MouseActionTextId, and are empty when no text lookup is given.
    case KeyCategory::Mouse: {
        std::vector<KeyValueItem> out;
        for (int action : kMouseOrder)
            out.push_back({action, text ? text(MouseActionTextId(action)) : QString()});
        return out;
    }
    }
    return {};
}

// Built once on first call. Its eight entries line up one to one with the eight entries of
// kMouseOrder.
const std::array<const char*, 8>& MouseActionPictures()
{
    static const std::array<const char*, 8> pictures = {
        "icon/btn_mouse_left.png",        "icon/btn_mouse_middle.png",
        "icon/btn_mouse_right.png",       "icon/btn_mouse_left_double.png",
        "icon/btn_mouse_forward.png",     "icon/btn_mouse_back_off.png",
        "icon/btn_mouse_roller_plus.png", "icon/btn_mouse_roller_reductton.png",
    };
    return pictures;
}

} // namespace kx
