// Decimal text to number, the way stored settings are read: leading blanks and a sign are
// accepted, digits are read up to the first other character, anything else gives 0.
#pragma once

#include <QStringView>

namespace kx {

int DecimalTextToInt(QStringView text);

} // namespace kx
