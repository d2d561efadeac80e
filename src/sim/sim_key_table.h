// The keyboard's factory key tables: 8 layers of 3-byte key actions at positions 0 .. 143.
#pragma once

#include "sim/sim_key_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kx::sim {

inline constexpr int kKeyLayers = 8;
inline constexpr std::size_t kKeyLayerStride = 512; // layer L starts at offset 512 * L
inline constexpr std::size_t kKeyTableSize = kKeyLayers * kKeyLayerStride;
inline constexpr int kKeyPositions = 144;
inline constexpr std::size_t kKeyActionSize = 3;
static_assert(kKeyPositions * kKeyActionSize <= kKeyLayerStride);

using KeyAction = std::array<std::uint8_t, kKeyActionSize>;

// Byte offset of a position's action in the whole table.
inline constexpr std::size_t KeyActionOffset(int layer, int position)
{
    return static_cast<std::size_t>(layer) * kKeyLayerStride +
           static_cast<std::size_t>(position) * kKeyActionSize;
}

// The factory action of a physical key: 0x10, modifier bit, key code for keys and modifiers;
// 0xF0 0xFF 0x01 for the Fn key; 0xF0 0x53 0x00 for Print Screen, which the firmware handles
// as a function of its own.
KeyAction FactoryKeyAction(int code);

// All 8 layers of the factory table: layer 0 holds each key of the layout at its position;
// layer 1 carries F1 .. F12 on the number row and media and lighting functions on the
// navigation keys; every layer keeps the Fn key so the user can always get back.
std::vector<std::uint8_t> BuildFactoryKeyTable(const SimKeyLayout& layout);

// The key action of a position on layer 0 (the bytes a live travel report names the key by).
KeyAction LayerZeroAction(const std::vector<std::uint8_t>& table, int position);

} // namespace kx::sim
