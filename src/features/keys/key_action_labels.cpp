// The names the key pictures show for mouse, media and keyboard-function entries.
#include "features/keys/key_action_codec.h"
#include "texts/text_ids.h"

#include <array>

namespace kx {

namespace {

// One row per mouse action: the text shown as its name and the three entry bytes the encoder sends
// for it. MouseActionTextId and MouseActionEntry scan these rows by action.
struct MouseActionInfo
{
    int action;
    int textId;
    KeyAction entry;
};

// Eight actions, each listed once. Left button and double click share kind and button byte and
// differ in byte 2, and the wheel rows carry their direction in byte 2, matching what
// DecodeKeyAction reads back.
constexpr std::array<MouseActionInfo, 8> kMouseActions = {{
    {mouse_action::kLeftButton, text_id::kMouseLeft, {0x20, 0x01, 0x00}},
    {mouse_action::kMiddleButton, text_id::kMouseMiddle, {0x20, 0x04, 0x00}},
    {mouse_action::kRightButton, text_id::kMouseRight, {0x20, 0x02, 0x00}},
    {mouse_action::kLeftDoubleClick, text_id::kMouseDoubleClick, {0x20, 0x01, 0x01}},
    {mouse_action::kWheelUp, text_id::kMouseWheelUp, {0x21, 0x00, 0x01}},
    {mouse_action::kWheelDown, text_id::kMouseWheelDown, {0x21, 0x00, 0xFF}},
    {mouse_action::kForwardButton, text_id::kMouseForward, {0x20, 0x10, 0x00}},
    {mouse_action::kBackButton, text_id::kMouseBack, {0x20, 0x08, 0x00}},
}};

// A label keyed by both entry bytes, so rows that share a low byte, such as 0x40 with high bytes 0
// to 4, stay apart.
struct LabelEntry
{
    std::uint8_t low;
    std::uint8_t high;
    const char16_t* label;
};

// Read only through MediaLabel; a pair not listed gives an empty label.
constexpr LabelEntry kMediaLabels[] = {
    {0x83, 1, u"Player"},         {0xE9, 0, u"Vol+"},         {0xEA, 0, u"Vol-"},
    {0xE2, 0, u"Mute"},           {0xCD, 0, u"Play"},         {0xB7, 0, u"Stop"},
    {0xB6, 0, u"Previous"},       {0xB5, 0, u"Next"},         {0x6F, 0, u"Screen Bright+"},
    {0x70, 0, u"Screen Bright-"}, {0x23, 2, u"Web Home"},     {0x27, 2, u"Web Refresh"},
    {0x26, 2, u"Web Stop"},       {0x24, 2, u"Web Backward"}, {0x25, 2, u"Web Forward"},
    {0x2A, 2, u"Web Favorites"},  {0x21, 2, u"Web Search"},   {0x94, 1, u"PC"},
    {0x92, 1, u"Calculator"},     {0x8A, 1, u"Email"},
};

// Layer switches sit under low byte 0xFF, with the layer number as the high byte; high bytes 1 to
// 7 show as FN1 to FN7.
constexpr LabelEntry kFunctionLabels[] = {
    {0x01, 0, u"Player"},      {0x02, 0, u"WinLock"},       {0x03, 0, u"WASD Change"},
    {0x04, 0, u"WinOS"},       {0x05, 0, u"MacOS"},         {0x06, 0, u"Win/Mac"},
    {0x07, 0, u"Boot"},        {0x08, 0, u"Reset"},         {0x09, 0, u"Wheel"},
    {0x42, 0, u"RF ADV"},      {0x40, 4, u"RF 2.4G"},       {0x40, 1, u"BT1"},
    {0x40, 2, u"BT2"},         {0x40, 3, u"BT3"},           {0x40, 0, u"USB"},
    {0xFF, 0, u"标准层"},      {0xFF, 1, u"FN1"},           {0xFF, 2, u"FN2"},
    {0xFF, 3, u"FN3"},         {0xFF, 4, u"FN4"},           {0xFF, 5, u"FN5"},
    {0xFF, 6, u"FN6"},         {0xFF, 7, u"FN7"},           {0x2E, 0, u"RGB Mode+"},
    {0x2F, 0, u"RGB Mode-"},   {0x30, 0, u"RGB Mode"},      {0x31, 0, u"RGB Test"},
    {0x32, 0, u"Bright+"},     {0x33, 0, u"Bright-"},       {0x34, 0, u"Bright"},
    {0x35, 0, u"Bright Off"},  {0x36, 0, u"Speed+"},        {0x37, 0, u"Speed-"},
    {0x38, 0, u"Speed"},       {0x39, 0, u"Light Left"},    {0x3A, 0, u"Light Right"},
    {0x3B, 0, u"Light Trend"}, {0x3C, 0, u"Color -"},       {0x3D, 0, u"Color +"},
    {0x3E, 0, u"Color"},       {0xFE, 0, u"Recalibration"}, {0x2B, 0, u"Led_CUSTOM"},
};

// A linear scan that returns the first row whose two bytes both match, or an empty QString when
// none does; DecodeKeyAction tests that empty result with isEmpty.
template <std::size_t N> QString FindLabel(const LabelEntry (&table)[N], std::uint8_t low, std::uint8_t high)
{
    for (const LabelEntry& e : table) {
        if (e.low == low && e.high == high)
            return QString::fromUtf16(e.label);
    }
    return {};
}

} // namespace

int MouseActionTextId(int mouseAction)
{
    for (const MouseActionInfo& info : kMouseActions) {
        if (info.action == mouseAction)
            return info.textId;
    }
    return 0;
}

KeyAction MouseActionEntry(int mouseAction)
{
    for (const MouseActionInfo& info : kMouseActions) {
        if (info.action == mouseAction)
            return info.entry;
    }
    // An action not in the table gives a mouse-button entry with both value bytes zero: the key
    // still gets a mouse kind but no button.
    return {key_action_kind::kMouseButton, 0x00, 0x00};
}

QString MediaLabel(std::uint8_t low, std::uint8_t high)
{
    return FindLabel(kMediaLabels, low, high);
}

QString FunctionLabel(std::uint8_t low, std::uint8_t high)
{
    return FindLabel(kFunctionLabels, low, high);
}

} // namespace kx
