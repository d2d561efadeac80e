// The music picture's key map.
#include "features/music/music_key_map.h"

#include "keyboard/keyboard_model.h"
#include "protocol/colour_table_codec.h"
#include "protocol/key_position_map.h"

#include <algorithm>

namespace kx {

using namespace music;

// The step s = 62 / rows is an integer division, and the half step is added as a double before
// truncation. For example, with rows = 4, s = 15, so row 0 gives 0 + 2 + 7.5 = 9 and row 3 gives
// 45 + 2 + 7.5 = 54. Build keeps rows positive before calling this.
int MusicKeyMap::ImageRowOf(int row, int rows)
{
    const int s = 62 / rows;
    return std::clamp(static_cast<int>(s * row + 2 + s * 0.5), 0, kImageRows - 1);
}

int MusicKeyMap::ImageColumnOf(int column, int columns)
{
    // The division comes first, in integers. For example, with columns = 21, the step is 12 and
    // column 20 lands on image column 240.
    return std::clamp(255 / columns * column, 0, kImageColumns - 1);
}

void MusicKeyMap::Build(int rows, int columns, const KeyMatrix& matrix)
{
    // The count is reset first, so a rebuild replaces the old cells, and non-positive counts leave
    // the map empty.
    m_count = 0;
    if (rows <= 0 || columns <= 0)
        return;
    // The loops stop at the matrix's bounds, so m_count stays within kMaxCells, but the image
    // positions still spread over the full counts.
    for (int r = 0; r < std::min(rows, kMatrixRows); ++r) {
        for (int c = 0; c < std::min(columns, kMatrixColumns); ++c) {
            const int code = matrix[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            // A zero code is an empty cell and gets no entry.
            if (code == 0)
                continue;
            m_cells[static_cast<std::size_t>(m_count++)] = {code, PixelIndex(ImageRowOf(r, rows), ImageColumnOf(c, columns))};
        }
    }
}

bool MusicKeyMap::PaintKeys(const LevelImage& image, KeyboardModel& picture) const
{
    bool lit = false;
    // The model's lock is held across every key, so the picture changes as a whole.
    picture.EnterCriSec();
    for (int i = 0; i < m_count; ++i) {
        const MusicKeyCell& cell = m_cells[static_cast<std::size_t>(i)];
        const std::uint32_t colour = image[static_cast<std::size_t>(cell.pixel)];
        picture.SetKeyColor(cell.keyCode, colour);
        // A colour of exactly 1 or 0 counts as unlit.
        lit = lit || colour > 1;
    }
    picture.LeaveCriSec();
    return lit;
}

void MusicKeyMap::FillColourTable(const LevelImage& image, const KeyPositionMap& positions, ColourTable& table) const
{
    // The table is cleared first, so unmapped or unplaced keys end up as zero.
    table.Bytes().fill(0);
    for (int i = 0; i < m_count; ++i) {
        const MusicKeyCell& cell = m_cells[static_cast<std::size_t>(i)];
        // SetColour leaves positions outside 0 .. 127 (and keys without one, -1) out.
        table.SetColour(positions.PositionOf(cell.keyCode), image[static_cast<std::size_t>(cell.pixel)]);
    }
}

} // namespace kx
