// Where a layout key sits: its "row_col" matrix cell and the keyboard's table position of that cell.
#pragma once

#include <QString>
#include <optional>

namespace kx {

// The key matrix of a layout: 8 rows by 32 columns.
inline constexpr int kMatrixRows = 8;
inline constexpr int kMatrixColumns = 32;

// The keyboard's per-key tables (key actions, performance, colours) have room for 128 keys.
// A matrix cell (row, column) lives at position row * 16 + column, so rows 0 .. 7 and
// columns 0 .. 15 fill positions 0 .. 127 exactly. The simulated keyboard places each layout
// key's factory entry there and the key position map read back from it agrees with the layout.
inline constexpr int kTableColumnsPerRow = 16;
inline constexpr int kTablePositionCount = kMatrixRows * kTableColumnsPerRow;

struct MatrixCell
{
    int row = 0;
    int column = 0;
    bool operator==(const MatrixCell&) const = default;
};

// Reads a "row_col" text: the row is its first character; the column is its last character
// when the text has 3 characters, else its last two ("0-5" is row 0 column 5, "1,13" row 1
// column 13). Texts shorter than 3 characters or with a non-digit where a number belongs
// name no cell, so a missing attribute never lands on cell (0, 0).
std::optional<MatrixCell> ParseRowCol(const QString& text);

// True when the cell is inside the 8 x 32 key matrix.
bool IsInsideMatrix(const MatrixCell& cell);

// The keyboard table position (0 .. 127) of a matrix cell; -1 when the cell has none
// (outside the matrix, or a column of 16 or more).
int TablePositionOfCell(const MatrixCell& cell);

} // namespace kx
