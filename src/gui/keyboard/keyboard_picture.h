// A copy of a keyboard model taken in one short lock, and the painting of the picture from it.
#pragma once

#include "keyboard/keyboard_model.h"
#include "keyboard/picture_geometry.h"

#include <QRegion>
#include <QString>
#include <cstdint>
#include <limits>
#include <vector>

class QPainter;

namespace kx {

class KeySprites;

// Everything the picture paints, copied so the worker never waits on a paint.
struct PictureSnapshot
{
    std::uint64_t revision = 0;
    int width = 0;
    int height = 0;
    std::uint32_t keyboardColor = 0;
    PictureMode mode = PictureMode::Keys;
    int hoverIndex = -1;
    PrecisionRecord precision{};
    std::vector<KeyView> keys;
};

PictureSnapshot TakeSnapshot(KeyboardModel& model);

// The drawing's size: the layout's width and height, or the keys' extent when it gave none.
QSize DrawingSize(const PictureSnapshot& snapshot);
PictureGeometry PictureGeometryFor(const PictureSnapshot& snapshot, const QRectF& area);

// Short name of an advanced-key kind for the badge on its key; empty for other kinds.
QString AssignmentKindBadge(int macroType);

// The actuation text of the performance display: the value in millimetres by the model's scale.
QString ActuationText(int actuation, const PrecisionRecord& precision);

// Paints the picture into area. dropIndex marks the key a dragged value is over (-1: none). Keys
// wholly outside a non-empty dirty region are skipped. With sprites, the keys of the lighting and
// key displays come from (and go into) that store instead of being drawn shape by shape.
void PaintKeyboardPicture(QPainter& painter, const PictureSnapshot& snapshot, const QRectF& area,
                          int dropIndex = -1, const QRegion& dirty = {}, KeySprites* sprites = nullptr);

// What has to be repainted to go from one snapshot to the next: the keys whose look changed, or
// the whole area when the drawing itself changed. With maxKeys, only the first that many changed
// keys (in the picture's order) are in the region.
QRegion ChangedRegion(const PictureSnapshot& before, const PictureSnapshot& after, const QRectF& area,
                      int maxKeys = std::numeric_limits<int>::max());

// Brings `shown` (what the screen shows) up to `painted` after a paint clipped to `region`: the
// keys the region covers whole take their new look, the others keep the old one, so the next
// ChangedRegion still finds them. An empty region stands for the whole picture and takes
// everything. False when the drawing itself changed and only a part of it was painted: what the
// screen shows is then no snapshot at all.
bool TakePaintedKeys(PictureSnapshot& shown, const PictureSnapshot& painted, const QRectF& area,
                     const QRegion& region);

} // namespace kx
