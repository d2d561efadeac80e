// Matrix cells from "row_col" texts and the keyboard table positions of cells.
#include "keyboard/key_position.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

struct RowColCase
{
    const char* text;
    std::optional<MatrixCell> cell;
};

TEST(ParseRowCol, ReadsTheFirstCharacterAndTheLastOneOrTwo)
{
    const RowColCase cases[] = {
        {"0-5", MatrixCell{0, 5}},   {"0-12", MatrixCell{0, 12}},
        {"1,13", MatrixCell{1, 13}}, {"5-0", MatrixCell{5, 0}},
        {"7-31", MatrixCell{7, 31}}, {"9-40", MatrixCell{9, 40}}, // outside the matrix, but still a cell
        {"2-05", MatrixCell{2, 5}},  {"", std::nullopt},          // missing attribute: no cell, never (0, 0)
        {"3", std::nullopt},         {"35", std::nullopt},
        {"a-5", std::nullopt},       {"1-x", std::nullopt},
        {"10-5", std::nullopt}, // the column part "-5" is not a number
        {"1- 5", std::nullopt},
    };
    for (const RowColCase& c : cases) {
        EXPECT_EQ(ParseRowCol(QString::fromLatin1(c.text)), c.cell) << "row_col \"" << c.text << '"';
    }
}

TEST(TablePositionOfCell, SixteenColumnsPerRowFillPositionsZeroTo127)
{
    const std::pair<MatrixCell, int> cases[] = {
        {{0, 0}, 0},   {{0, 15}, 15}, {{1, 0}, 16}, {{1, 13}, 29}, {{5, 9}, 89},  {{7, 15}, 127},
        {{0, 16}, -1}, {{7, 31}, -1}, {{8, 0}, -1}, {{-1, 0}, -1}, {{0, -1}, -1},
    };
    for (const auto& [cell, position] : cases) {
        EXPECT_EQ(TablePositionOfCell(cell), position) << cell.row << '-' << cell.column;
    }
}

TEST(IsInsideMatrix, EightRowsByThirtyTwoColumns)
{
    EXPECT_TRUE(IsInsideMatrix({0, 0}));
    EXPECT_TRUE(IsInsideMatrix({7, 31}));
    EXPECT_FALSE(IsInsideMatrix({8, 0}));
    EXPECT_FALSE(IsInsideMatrix({0, 32}));
    EXPECT_FALSE(IsInsideMatrix({-1, 3}));
}

} // namespace
} // namespace kx
