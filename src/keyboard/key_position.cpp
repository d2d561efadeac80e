// Matrix cells of layout keys and their keyboard table positions.
#include "keyboard/key_position.h"

namespace kx {
namespace {

// The value of a run of ASCII digits; nothing when a character is not a digit.
std::optional<int> DigitsValue(QStringView digits)
{
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    int value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

std::optional<MatrixCell> ParseRowCol(const QString& text)
{
    if (text.size() < 3) {
        return std::nullopt;
    }
    const QStringView view(text);
    const qsizetype columnDigits = text.size() == 3 ? 1 : 2;
    const std::optional<int> row = DigitsValue(view.first(1));
    const std::optional<int> column = DigitsValue(view.last(columnDigits));
    if (!row || !column) {
        return std::nullopt;
    }
    return MatrixCell{*row, *column};
}

bool IsInsideMatrix(const MatrixCell& cell)
{
    return cell.row >= 0 && cell.row < kMatrixRows && cell.column >= 0 && cell.column < kMatrixColumns;
}

int TablePositionOfCell(const MatrixCell& cell)
{
    if (cell.row < 0 || cell.row >= kMatrixRows || cell.column < 0 || cell.column >= kTableColumnsPerRow) {
        return -1;
    }
    return cell.row * kTableColumnsPerRow + cell.column;
}

} // namespace kx
