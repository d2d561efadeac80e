// Which key code sits at which key-table position of a simulated keyboard.
#pragma once

#include <vector>

namespace kx {

struct SimKey
{
    int position = 0; // key-table position, 0 .. 127
    int code = 0;     // key code (HID keyboard usage; 0xFF the Fn key)
};

struct SimKeyLayout
{
    std::vector<SimKey> keys;

    // -1 when the code has no position.
    int PositionOf(int code) const;
};

// A layout built into the simulator for the model, used when no layout file is at hand: the
// VX20 models as a 75 % board (84 keys), the VX28 as a 65 % board (68 keys). A cell (row,
// column) sits at position row * 16 + column, as in the layout files. Empty for an unknown model.
SimKeyLayout BuiltInSimKeyLayout(int modelId);

} // namespace kx
