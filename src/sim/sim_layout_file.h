// The simulated keyboard's key positions taken from the model's shipped layout file.
#pragma once

#include "sim/sim_key_layout.h"

#include <QString>
#include <optional>

namespace kx {

// The keys of a layout file at their table positions (row * 16 + column of "row_col"); keys
// whose cell has no position are left out. Nothing when the file cannot be read or has no key.
std::optional<SimKeyLayout> SimKeyLayoutFromFile(const QString& path);

// The layout of "<program folder>/layouts/<model key>.xml", or the built-in one when that file
// is missing or unreadable.
SimKeyLayout LoadSimKeyLayout(const QString& programFolder, int modelId);

} // namespace kx
