// What a value dragged from the value list or the key chooser carries to a key of the picture.
#pragma once

#include <QString>
#include <optional>

class QMimeData;

namespace kx {

// Where a dragged value comes from: the page decides by it how to assign it.
enum class KeyDragSource : int
{
    ValueList = 0,
    KeyChooser = 1,
};

struct KeyDragPayload
{
    KeyDragSource source = KeyDragSource::ValueList;
    int value = 0;         // the value list's item value, or the chosen key code
    int modifierValue = 0; // chooser only
    int thirdValue = 0;    // chooser only
    QString label;
    bool operator==(const KeyDragPayload&) const = default;
};

// The drag format; only this program's own lists and chooser produce it.
inline constexpr char kKeyDragMimeType[] = "application/x-kelvaronix-key-value";

// Longest label a dragged value may carry; anything longer is refused as foreign.
inline constexpr int kMaxDragLabelLength = 64;

// A new mime data object with the payload (the drag takes ownership).
QMimeData* EncodeKeyDrag(const KeyDragPayload& payload);

// The payload of a drop. A drop can come from any program, so the data is checked: nothing for
// a missing or malformed payload, an unknown source, values out of range or an overlong label.
std::optional<KeyDragPayload> DecodeKeyDrag(const QMimeData* data);

} // namespace kx
