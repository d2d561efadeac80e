// Draws keycaps and their legends: the look shared by the keyboard picture and the key chooser.
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QStringList>

class QPainter;

namespace kx {

// How one keycap is drawn.
struct KeycapLook
{
    QColor cap;              // the top surface
    QColor legend;           // legend text
    QColor glow;             // lighting under the cap; invalid for none
    // What the light shines on around the cap. When valid, the halo is the light mixed with it
    // and drawn opaque: Qt's raster engine blends a translucent fill many times slower than it
    // fills an opaque one, and the lighting picture repaints every key many times a second.
    QColor plate;
    bool selected = false;   // accent outline
    bool hovered = false;    // a little lighter
    bool pressed = false;    // drawn lower, as if held down
    bool dropTarget = false; // a dragged value would land here
};

// A legend fitted into a box: its lines and the font that lets every line fit whole.
struct FittedLegend
{
    QStringList lines;
    QFont font;
    double lineHeight = 0;
};

// The cap's standard colours on the dark theme.
QColor KeycapBaseColor();
QColor KeycapLegendColor();

// Fits a label into a box: a line break in the label gives two lines (shifted symbol on top); a
// one-line label too wide even at the smallest size is wrapped at '+' or a space; only what
// still does not fit is elided. preferredPx is the size wanted for one line.
FittedLegend FitLegend(const QString& label, const QSizeF& box, double preferredPx, double minPx);

// Draws a fitted legend centred in the box.
void PaintLegend(QPainter& painter, const QRectF& box, const FittedLegend& legend, const QColor& colour);

// Draws the keycap body inside rect and returns the rectangle of its top surface, where the
// legend belongs.
QRectF PaintKeycap(QPainter& painter, const QRectF& rect, const KeycapLook& look);

// The top surface a keycap drawn in rect has (PaintKeycap's result without drawing).
QRectF KeycapTopSurface(const QRectF& rect, bool pressed = false);

// A small pill with a short text, drawn in the accent colour at the cap's top-right corner.
void PaintKeycapBadge(QPainter& painter, const QRectF& capTop, const QString& text);

} // namespace kx
