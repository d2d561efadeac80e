// The keyboard's factory key tables: 8 layers of 3-byte key actions at positions 0 .. 143.
#include "sim/sim_key_table.h"

#include <algorithm>

namespace kx::sim {

namespace {

constexpr std::uint8_t kKindKey = 0x10;
constexpr std::uint8_t kKindMedia = 0x30;
constexpr std::uint8_t kKindFunction = 0xF0;
constexpr int kFnCode = 0xFF;
constexpr int kPrintScreenCode = 0x46;

// Layer 1 of the factory table, by the layer-0 key that carries it.
struct FnLayerEntry
{
    int code;
    KeyAction action;
};

constexpr FnLayerEntry kFnLayer[] = {
    {0x4A, {kKindMedia, 0xCD, 0x00}},    // Home: play
    {0x4B, {kKindMedia, 0xE9, 0x00}},    // Page Up: volume up
    {0x4E, {kKindMedia, 0xEA, 0x00}},    // Page Down: volume down
    {0x4D, {kKindMedia, 0xE2, 0x00}},    // End: mute
    {0x52, {kKindFunction, 0x32, 0x00}}, // Up: brighter
    {0x51, {kKindFunction, 0x33, 0x00}}, // Down: darker
    {0x4F, {kKindFunction, 0x36, 0x00}}, // Right: faster
    {0x50, {kKindFunction, 0x37, 0x00}}, // Left: slower
    {0xE3, {kKindFunction, 0x02, 0x00}}, // left Windows key: Windows-key lock
    {0x2C, {kKindFunction, 0x30, 0x00}}, // Space: next light mode
};

// The number row keys that become F1 .. F12 on layer 1.
constexpr int kNumberRowCodes[] = {0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x2D, 0x2E};
constexpr int kFirstFunctionKey = 0x3A;

void Put(std::vector<std::uint8_t>& table, int layer, int position, const KeyAction& action)
{
    if (position < 0 || position >= kKeyPositions)
        return;
    std::copy(action.begin(), action.end(), table.begin() + KeyActionOffset(layer, position));
}

} // namespace

KeyAction FactoryKeyAction(int code)
{
    if (code == kFnCode)
        return {kKindFunction, 0xFF, 0x01};
    if (code == kPrintScreenCode)
        return {kKindFunction, 0x53, 0x00};
    if (code >= 0xE0 && code <= 0xE7)
        return {kKindKey, static_cast<std::uint8_t>(1u << (code - 0xE0)), 0x00};
    return {kKindKey, 0x00, static_cast<std::uint8_t>(code)};
}

std::vector<std::uint8_t> BuildFactoryKeyTable(const SimKeyLayout& layout)
{
    std::vector<std::uint8_t> table(kKeyTableSize, 0);
    for (const SimKey& key : layout.keys)
        Put(table, 0, key.position, FactoryKeyAction(key.code));

    int functionKey = kFirstFunctionKey;
    for (int code : kNumberRowCodes)
        Put(table, 1, layout.PositionOf(code), FactoryKeyAction(functionKey++));
    for (const FnLayerEntry& entry : kFnLayer)
        Put(table, 1, layout.PositionOf(entry.code), entry.action);

    const int fnPosition = layout.PositionOf(kFnCode);
    for (int layer = 1; layer < kKeyLayers; ++layer)
        Put(table, layer, fnPosition, FactoryKeyAction(kFnCode));
    return table;
}

KeyAction LayerZeroAction(const std::vector<std::uint8_t>& table, int position)
{
    KeyAction action{};
    if (position < 0 || position >= kKeyPositions)
        return action;
    std::copy_n(table.begin() + KeyActionOffset(0, position), kKeyActionSize, action.begin());
    return action;
}

} // namespace kx::sim
