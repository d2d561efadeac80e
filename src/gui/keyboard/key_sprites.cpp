// Keys drawn once per look; lit ones mixed per pixel for each new light colour.
#include "gui/keyboard/key_sprites.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// A keyboard has about a hundred keys; hover, selection and resizing add looks. Past this the
// store starts again rather than growing with every size the window has had.
constexpr qsizetype kMaxSprites = 512;

// Renders one look offscreen at device resolution: the image holds bounds.size() times pixelRatio
// pixels but carries that ratio, so the painter works in widget units, and translating by the
// bounds' corner makes the key's own widget-space drawing land at the image origin.
QImage PaintedSprite(const QRect& bounds, qreal pixelRatio, const QColor& light,
                     const KeySprites::PaintKeyLit& paint)
{
    QImage image(bounds.size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    // Starts transparent so the glow's soft edges keep their alpha when the picture is blitted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(-bounds.topLeft());
    paint(painter, light);
    return image;
}

// Per channel, white minus black; a pixel the light darkens (none should) gains nothing.
QImage GainOf(const QImage& dark, const QImage& white)
{
    // Alpha is never written here: the gain's top byte stays zero, so adding the gain to the dark
    // picture keeps the dark picture's alpha.
    QImage gain(dark.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < dark.height(); ++y) {
        const auto* d = reinterpret_cast<const std::uint32_t*>(dark.constScanLine(y));
        const auto* w = reinterpret_cast<const std::uint32_t*>(white.constScanLine(y));
        auto* g = reinterpret_cast<std::uint32_t*>(gain.scanLine(y));
        for (int x = 0; x < dark.width(); ++x) {
            std::uint32_t out = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                // Blue, green and red (shifts 0, 8, 16) are subtracted one by one; a white byte of
                // 200 over a dark byte of 50 gives a gain of 150.
                const int more = static_cast<int>((w[x] >> shift) & 0xFF) - static_cast<int>((d[x] >> shift) & 0xFF);
                out |= static_cast<std::uint32_t>(std::max(more, 0)) << shift;
            }
            g[x] = out;
        }
    }
    return gain;
}

// x * y / 255, rounded, for bytes.
inline std::uint32_t MulDiv255(std::uint32_t x, std::uint32_t y)
{
    // Adding 128 rounds, and (t + (t >> 8)) >> 8 divides by 255 for byte products: 255 * 255 gives
    // t = 65153, plus 254, shifted down to 255; 200 * 128 gives 100.
    const std::uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

} // namespace

size_t qHash(const KeySpriteLook& look, size_t seed)
{
    // Every field that operator== compares goes into the hash, the rectangle by its four
    // coordinates, so equal looks hash alike.
    return qHashMulti(seed, look.rect.x(), look.rect.y(), look.rect.width(), look.rect.height(), look.label,
                      look.kind, look.plate, look.lit, look.hovered, look.selected, look.dropTarget,
                      look.pressed, look.accentLegend, look.pixelRatio);
}

bool KeySprites::Suits(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    // No device, or any scale, rotation or translation on the painter, rules sprites out.
    if (device == nullptr || !painter.transform().isIdentity())
        return false;
    const qreal ratio = device->devicePixelRatio();
    // A ratio such as 1.5 fails, since sprite pixels would not map one to one onto device pixels.
    return ratio == std::round(ratio);
}

void KeySprites::Add(const QRect& bounds, const KeySpriteLook& look, const PaintKeyLit& paint)
{
    // At 512 looks the whole store is dropped rather than single entries; looks still in use are
    // added again as they are drawn.
    if (m_sprites.size() >= kMaxSprites)
        m_sprites.clear();
    Sprite sprite;
    if (look.lit) {
        // A lit look is painted twice, under black and under white light; only their difference is
        // kept beside the black picture.
        sprite.dark = PaintedSprite(bounds, look.pixelRatio, QColor(0, 0, 0), paint);
        sprite.gain = GainOf(sprite.dark, PaintedSprite(bounds, look.pixelRatio, QColor(255, 255, 255), paint));
        // GainOf makes a new image without a ratio, so the look's ratio is set again to match the
        // dark picture.
        sprite.gain.setDevicePixelRatio(look.pixelRatio);
    } else {
        // An invalid colour asks the paint function for the unlit look.
        sprite.dark = PaintedSprite(bounds, look.pixelRatio, QColor(), paint);
    }
    m_sprites.insert(look, std::move(sprite));
}

void KeySprites::Clear()
{
    m_sprites = {};
    m_scratch = QImage();
    m_scratchPixels = {};
}

void KeySprites::Draw(QPainter& painter, const QRect& bounds, const KeySpriteLook& look, const QColor& light)
{
    const auto found = m_sprites.constFind(look);
    // A look never added draws nothing, so callers check Holds and call Add first.
    if (found == m_sprites.cend() || bounds.isEmpty())
        return;
    // An unlit look has a null gain and blits its one picture; a lit one is mixed for this light
    // first.
    painter.drawImage(bounds.topLeft(), found->gain.isNull() ? found->dark : Mixed(*found, light));
}

const QImage& KeySprites::Mixed(const Sprite& sprite, const QColor& light)
{
    const int width = sprite.dark.width();
    const int height = sprite.dark.height();
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The buffer only grows, so drawing keys of one size again reuses it without allocating.
    if (m_scratchPixels.size() < pixels)
        m_scratchPixels.resize(pixels);
    // Ordered blue, green, red to match the byte shifts 0, 8 and 16 of the 0xAARRGGBB pixel. Each
    // sum stays within the white picture's byte, so no channel carries into the next.
    const std::uint32_t channel[3] = {static_cast<std::uint32_t>(light.blue()),
                                      static_cast<std::uint32_t>(light.green()),
                                      static_cast<std::uint32_t>(light.red())};
    std::uint32_t* out = m_scratchPixels.data();
    for (int y = 0; y < height; ++y) {
        const auto* d = reinterpret_cast<const std::uint32_t*>(sprite.dark.constScanLine(y));
        const auto* g = reinterpret_cast<const std::uint32_t*>(sprite.gain.constScanLine(y));
        for (int x = 0; x < width; ++x, ++out) {
            // Premultiplied 0xAARRGGBB; both pictures share their alpha, so the sum stays premultiplied.
            const std::uint32_t gain = g[x];
            *out = d[x] + MulDiv255(gain & 0xFF, channel[0]) + (MulDiv255((gain >> 8) & 0xFF, channel[1]) << 8) +
                   (MulDiv255((gain >> 16) & 0xFF, channel[2]) << 16);
        }
    }
    // The image wraps the scratch buffer without copying, so the returned picture changes on the
    // next Mixed call; Draw blits it at once.
    m_scratch = QImage(reinterpret_cast<const uchar*>(m_scratchPixels.data()), width, height,
                       width * static_cast<int>(sizeof(std::uint32_t)), QImage::Format_ARGB32_Premultiplied);
    m_scratch.setDevicePixelRatio(sprite.dark.devicePixelRatio());
    return m_scratch;
}

} // namespace kx
