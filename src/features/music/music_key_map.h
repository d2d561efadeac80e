// Where each key of the layout finds its colour in the music picture, and painting the picture
// onto the keys.
#pragma once

#include "features/music/level_image.h"
#include "keyboard/layout_loader.h"

#include <array>
#include <cstdint>

namespace kx {

class KeyboardModel;
class KeyPositionMap;
class ColourTable;

struct MusicKeyCell
{
    int keyCode = 0;
    int pixel = 0; // index into the picture
};

class MusicKeyMap
{
public:
    static constexpr int kMaxCells = kMatrixRows * kMatrixColumns;

    // Image row y[r] = truncate(s r + 2 + s / 2) with s = 62 / rows, image column x[c] =
    // (255 / columns) c, for every matrix cell that holds a key. Nothing when either count is not
    // positive.
    void Build(int rows, int columns, const KeyMatrix& matrix);
    static int ImageRowOf(int row, int rows);
    static int ImageColumnOf(int column, int columns);

    int Count() const { return m_count; }
    const MusicKeyCell& Cell(int index) const { return m_cells[static_cast<std::size_t>(index)]; }

    // Every mapped key of the picture takes its pixel's colour; true when any colour value is
    // above 1 (a frame worth sending).
    bool PaintKeys(const music::LevelImage& image, KeyboardModel& picture) const;
    // The colour table of the mapped keys' colours, keys placed by the key position map; keys
    // without a position, or at 128 or more, stay out.
    void FillColourTable(const music::LevelImage& image, const KeyPositionMap& positions, ColourTable& table) const;

private:
    std::array<MusicKeyCell, kMaxCells> m_cells{};
    int m_count = 0;
};

} // namespace kx
