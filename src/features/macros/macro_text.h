// A text typed as key strokes: what the text option of the macro page inserts. Characters are
// typed as on a US keyboard layout, capitals and shifted symbols with Shift held around the key.
#pragma once

#include "features/macros/macro_rules.h"
#include "store/records.h"

#include <QString>
#include <optional>
#include <vector>

namespace kx {

struct TextStroke
{
    int virtualKey = 0;
    bool shift = false;
};

// The strokes that type `text`, or the first character no key types (nullopt in `strokes`).
struct TypedText
{
    std::optional<std::vector<TextStroke>> strokes;
    QChar untypable;
};
TypedText StrokesOfText(const QString& text);

// Inserts the events that type the strokes (press and release each, Shift pressed before and
// released after a shifted one) by the selected row as a key pair is inserted. Returns the index
// of the first inserted row.
int InsertTextStrokes(std::vector<MacroEventRecord>& rows, int selected, InsertPosition position,
                      const std::vector<TextStroke>& strokes);

} // namespace kx
