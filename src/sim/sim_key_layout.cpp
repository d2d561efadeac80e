// Which key code sits at which key-table position of a simulated keyboard.
#include "sim/sim_key_layout.h"

#include <initializer_list>

namespace kx {

namespace {

constexpr int kColumnsPerRow = 16;

using Row = std::initializer_list<int>;

// Both layouts share everything below the top row.
constexpr Row kNumberRow = {0x35, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24,
                            0x25, 0x26, 0x27, 0x2D, 0x2E, 0x2A, 0x4A};
constexpr Row kTopLetterRow = {0x2B, 0x14, 0x1A, 0x08, 0x15, 0x17, 0x1C, 0x18,
                               0x0C, 0x12, 0x13, 0x2F, 0x30, 0x31, 0x4B};
constexpr Row kHomeRow = {0x39, 0x04, 0x16, 0x07, 0x09, 0x0A, 0x0B, 0x0D, 0x0E, 0x0F, 0x33, 0x34, 0x28, 0x4E};
constexpr Row kBottomLetterRow = {0xE1, 0x1D, 0x1B, 0x06, 0x19, 0x05, 0x11,
                                  0x10, 0x36, 0x37, 0x38, 0xE5, 0x52, 0x4D};
constexpr Row kSpaceRow = {0xE0, 0xE3, 0xE2, 0x2C, 0xE6, 0xFF, 0xE4, 0x50, 0x51, 0x4F};

// Escape, F1 .. F12, Print Screen, Insert, Delete.
constexpr Row kFunctionRow = {0x29, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40,
                              0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x49, 0x4C};
// The 65 % board has Escape in place of the grave accent and no function row.
constexpr Row kCompactNumberRow = {0x29, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24,
                                   0x25, 0x26, 0x27, 0x2D, 0x2E, 0x2A, 0x4A};

SimKeyLayout FromRows(std::initializer_list<Row> rows)
{
    SimKeyLayout layout;
    int row = 0;
    for (const Row& codes : rows) {
        int column = 0;
        for (int code : codes)
            layout.keys.push_back({row * kColumnsPerRow + column++, code});
        ++row;
    }
    return layout;
}

} // namespace

int SimKeyLayout::PositionOf(int code) const
{
    for (const SimKey& key : keys)
        if (key.code == code)
            return key.position;
    return -1;
}

SimKeyLayout BuiltInSimKeyLayout(int modelId)
{
    switch (modelId) {
    case 101:
    case 102:
        return FromRows({kFunctionRow, kNumberRow, kTopLetterRow, kHomeRow, kBottomLetterRow, kSpaceRow});
    case 103:
        return FromRows({kCompactNumberRow, kTopLetterRow, kHomeRow, kBottomLetterRow, kSpaceRow});
    default:
        return {};
    }
}

} // namespace kx
