// Keycaps kept as finished pictures, so a repaint of many keys (the live colour mirror recolours
// every key many times a second; the pages, with the keyboard picture and the key chooser, come
// back whole when a keyboard arrives) blits them instead of drawing their shapes again.
//
// A lit key's look mixes its light colour in at fixed shares everywhere (the glow around it, the
// tinted cap, the legend), so each pixel is linear in the light: the key lit black plus the light
// times (the key lit white minus the key lit black). The two are drawn once per key; any other
// light is then a short sum per pixel. An unlit key has one fixed picture.
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

namespace kx {

// Everything that sets a key's pixels apart from its light colour.
struct KeySpriteLook
{
    QRectF rect;            // the cap's rectangle on the widget
    QString label;
    int kind = 0;            // the assignment kind (badge, disabled legend)
    std::uint32_t plate = 0; // the case colour the glow is mixed over
    bool lit = false;        // lit keys mix in their light; unlit ones have one fixed look
    bool hovered = false;
    bool selected = false;
    bool dropTarget = false;
    bool pressed = false;
    bool accentLegend = false; // a modifier the key chooser has on
    qreal pixelRatio = 1;

    bool operator==(const KeySpriteLook& other) const = default;
};

size_t qHash(const KeySpriteLook& look, size_t seed = 0);

class KeySprites
{
public:
    // Paints the key's look lit by a colour (an invalid colour: unlit) at its place on the painter.
    using PaintKeyLit = std::function<void(QPainter& painter, const QColor& light)>;

    // Whether sprites can stand in for painting on this painter: whole device pixels only, so a
    // sprite lands on the same pixels as the shapes it replaces.
    static bool Suits(const QPainter& painter);

    bool Holds(const KeySpriteLook& look) const { return m_sprites.contains(look); }
    // Keeps a look, painted within bounds (the key's rectangle with the glow around it).
    void Add(const QRect& bounds, const KeySpriteLook& look, const PaintKeyLit& paint);
    // Draws a look already added, lit by light (ignored for an unlit look), within bounds.
    void Draw(QPainter& painter, const QRect& bounds, const KeySpriteLook& look, const QColor& light);

    std::size_t Count() const { return static_cast<std::size_t>(m_sprites.size()); }
    // Lets every kept picture go (a picture off screen keeps none: a keyboard's looks take a
    // few megabytes, and they are drawn again in one paint when it comes back).
    void Clear();

private:
    struct Sprite
    {
        QImage dark; // lit black, or the unlit look
        QImage gain; // lit white minus lit black, per channel; null for an unlit look
    };

    // The sprite's two pictures mixed for the light, in the reused scratch buffer.
    const QImage& Mixed(const Sprite& sprite, const QColor& light);

    QHash<KeySpriteLook, Sprite> m_sprites;
    std::vector<std::uint32_t> m_scratchPixels;
    QImage m_scratch;
};

} // namespace kx
