// Paints a keyboard picture from a snapshot: the case, each keycap, its legend and what the
// picture mode adds (colours, performance values, live travel, calibration marks).
#include "gui/keyboard/keyboard_picture.h"

#include "gui/keyboard/keycap_painter.h"
#include "gui/keyboard/key_sprites.h"
#include "gui/widgets/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace kx {

namespace {

// Assignment kinds of the advanced keys, as the key pages store them.
constexpr int kKindDisabled = 1;
constexpr int kKindFirstAdvanced = 14;

// Live travel is drawn against the longest switch travel of the models (hundredths of a mm).
constexpr int kFullTravel = 400;

// A legend takes this part of the cap's top surface height for one line.
constexpr double kLegendShare = 0.34;
constexpr double kMinLegendPx = 5.0;

QColor FromPacked(std::uint32_t packed)
{
    return QColor(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF);
}

// A packed key colour dark enough to count as "off".
bool IsDark(const QColor& colour)
{
    return std::max({colour.red(), colour.green(), colour.blue()}) < 0x40;
}

QColor Mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

// A key's rectangle with the light that shines out around it in the lighting display.
QRect KeyPaintBounds(const PictureGeometry& geometry, const KeyRect& rect)
{
    const QRectF key = geometry.ToWidget(rect);
    const double spread = std::min(key.width(), key.height()) * 0.06 + 2;
    return key.adjusted(-spread, -spread, spread, spread).toAlignedRect();
}

bool SameLook(const KeyView& a, const KeyView& b)
{
    return a.item.rect == b.item.rect && a.item.label == b.item.label && a.item.color == b.item.color &&
           a.selected == b.selected && a.macroType == b.macroType && a.perf == b.perf &&
           a.bottomTrigger == b.bottomTrigger && a.liveTravel == b.liveTravel &&
           a.calibration == b.calibration && a.testState == b.testState;
}

QRectF KeyRectF(const PictureGeometry& geometry, const KeyRect& rect)
{
    // Half a drawing pixel of air on each side keeps neighbouring caps apart at small scales.
    const double air = std::min(0.5 * geometry.Scale(), 1.0);
    return geometry.ToWidget(rect).adjusted(air, air, -air, -air);
}

// The case's colour: the layout's, or the theme's panel when it gives none.
QColor PlateColour(std::uint32_t argb)
{
    QColor plate = argb != 0 ? QColor::fromRgba(argb) : theme::kPanel;
    plate.setAlpha(255);
    return plate;
}

void PaintCase(QPainter& painter, const QRectF& drawing, std::uint32_t argb)
{
    const QColor plate = PlateColour(argb);
    const double radius = std::min(drawing.width(), drawing.height()) * 0.035;
    QLinearGradient gradient(drawing.topLeft(), drawing.bottomLeft());
    gradient.setColorAt(0, plate.lighter(112));
    gradient.setColorAt(1, plate.darker(110));
    painter.setPen(QPen(theme::kBorder, 1));
    painter.setBrush(gradient);
    painter.drawRoundedRect(drawing.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void PaintLiveTravel(QPainter& painter, const QRectF& top, int travel)
{
    const double share = std::clamp(travel, 0, kFullTravel) / static_cast<double>(kFullTravel);
    if (share <= 0)
        return;
    QColor fill = theme::kAccent;
    fill.setAlpha(90);
    const QRectF bar(top.left(), top.bottom() - top.height() * share, top.width(), top.height() * share);
    painter.save();
    QPainterPath clip;
    const double radius = std::min(top.width(), top.height()) * 0.11;
    clip.addRoundedRect(top, radius, radius);
    painter.setClipPath(clip);
    painter.fillRect(bar, fill);
    painter.restore();
}

void PaintCalibrationMark(QPainter& painter, const QRectF& top)
{
    const double side = std::min(top.width(), top.height());
    const double r = side * 0.13;
    const QPointF centre(top.right() - r * 1.5, top.top() + r * 1.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::kAccent);
    painter.drawEllipse(centre, r, r);
    QPen tick(theme::kAccentText, std::max(1.0, r * 0.3), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(tick);
    const QPointF points[] = {centre + QPointF(-r * 0.45, 0), centre + QPointF(-r * 0.1, r * 0.38),
                              centre + QPointF(r * 0.5, -r * 0.35)};
    painter.drawPolyline(points, 3);
    painter.restore();
}

// The light a key shows in the lighting display; invalid when it shows none.
QColor KeyLight(const KeyView& key, const PictureSnapshot& snapshot)
{
    const QColor colour = FromPacked(key.item.color);
    return snapshot.mode == PictureMode::Lighting && !IsDark(colour) ? colour : QColor();
}

void PaintKey(QPainter& painter, const KeyView& key, const QRectF& rect, const PictureSnapshot& snapshot,
              bool hovered, bool dropTarget, const QColor& light)
{
    KeycapLook look;
    look.cap = KeycapBaseColor();
    look.legend = KeycapLegendColor();
    look.selected = key.selected;
    look.hovered = hovered;
    look.dropTarget = dropTarget;
    look.pressed = snapshot.mode == PictureMode::Performance && key.liveTravel > kFullTravel / 2;

    if (light.isValid()) {
        look.glow = light;
        look.plate = PlateColour(snapshot.keyboardColor);
        look.cap = Mix(look.cap, light, 0.22);
        look.legend = Mix(theme::kText, light, 0.45);
    }
    if (key.macroType == kKindDisabled)
        look.legend = theme::kTextDisabled;
    if (snapshot.mode == PictureMode::Calibration && !key.calibration.marked)
        look.legend = theme::kTextDim;

    const QRectF top = PaintKeycap(painter, rect, look);
    if (snapshot.mode == PictureMode::Performance)
        PaintLiveTravel(painter, top, key.liveTravel);

    // The legend, with room kept below it for the actuation value in the performance display.
    const double pad = std::min(top.width(), top.height()) * 0.08;
    QRectF legendBox = top.adjusted(pad, pad, -pad, -pad);
    QRectF valueBox;
    if (snapshot.mode == PictureMode::Performance) {
        valueBox = QRectF(legendBox.left(), legendBox.bottom() - legendBox.height() * 0.3, legendBox.width(),
                          legendBox.height() * 0.3);
        legendBox.setBottom(valueBox.top());
    }
    // A kind badge sits in the cap's top corner: the legend moves below it.
    const QString badge = snapshot.mode == PictureMode::Keys ? AssignmentKindBadge(key.macroType) : QString();
    if (!badge.isEmpty())
        legendBox.setTop(legendBox.top() + top.height() * 0.16);
    const double preferred = top.height() * kLegendShare;
    const FittedLegend legend = FitLegend(key.item.label, legendBox.size(), preferred, kMinLegendPx);
    PaintLegend(painter, legendBox, legend, look.legend);

    if (snapshot.mode == PictureMode::Performance) {
        const FittedLegend value = FitLegend(ActuationText(key.perf.actuation, snapshot.precision),
                                             valueBox.size(), valueBox.height() * 0.95, kMinLegendPx);
        PaintLegend(painter, valueBox, value, theme::kAccent);
    } else if (snapshot.mode == PictureMode::Calibration) {
        if (key.calibration.marked)
            PaintCalibrationMark(painter, top);
    } else {
        PaintKeycapBadge(painter, top, badge);
    }
}

} // namespace

PictureSnapshot TakeSnapshot(KeyboardModel& model)
{
    PictureSnapshot snapshot;
    model.EnterCriSec();
    snapshot.revision = model.Revision();
    snapshot.width = model.Width();
    snapshot.height = model.Height();
    snapshot.keyboardColor = model.KeyboardColor();
    snapshot.mode = model.KeyboardCtrlMode();
    snapshot.hoverIndex = model.HoverIndex();
    snapshot.precision = model.Precision();
    snapshot.keys = model.Keys();
    model.LeaveCriSec();
    return snapshot;
}

QSize DrawingSize(const PictureSnapshot& snapshot)
{
    if (snapshot.width > 0 && snapshot.height > 0)
        return {snapshot.width, snapshot.height};
    int right = 0;
    int bottom = 0;
    for (const KeyView& key : snapshot.keys) {
        right = std::max(right, key.item.rect.right);
        bottom = std::max(bottom, key.item.rect.bottom);
    }
    return {right, bottom};
}

PictureGeometry PictureGeometryFor(const PictureSnapshot& snapshot, const QRectF& area)
{
    const QSize size = DrawingSize(snapshot);
    return PictureGeometry(size.width(), size.height(), area);
}

QString AssignmentKindBadge(int macroType)
{
    static const char* const kBadges[] = {"DKS", "MT", "TGL", "RS", "SOCD", "OKS"};
    const int index = macroType - kKindFirstAdvanced;
    if (index < 0 || index >= static_cast<int>(std::size(kBadges)))
        return {};
    return QString::fromLatin1(kBadges[index]);
}

QString ActuationText(int actuation, const PrecisionRecord& precision)
{
    // The model's scale turns a stored value into hundredths of a millimetre; before a model has
    // given one, values count in fiftieths as the pair-key editor stores them.
    const int scale = precision[1] > 0 ? precision[1] : 2;
    return QString::number(actuation * scale / 100.0, 'f', 2);
}

namespace {

bool SameDrawing(const PictureSnapshot& before, const PictureSnapshot& after)
{
    return before.width == after.width && before.height == after.height &&
           before.keyboardColor == after.keyboardColor && before.mode == after.mode &&
           before.precision == after.precision && before.keys.size() == after.keys.size();
}

bool KeyInDirty(const PictureGeometry& geometry, const KeyView& key, const QRegion& dirty)
{
    return dirty.isEmpty() || dirty.intersects(KeyPaintBounds(geometry, key.item.rect));
}

} // namespace

QRegion ChangedRegion(const PictureSnapshot& before, const PictureSnapshot& after, const QRectF& area, int maxKeys)
{
    const QRegion whole(area.toAlignedRect());
    if (!SameDrawing(before, after))
        return whole;
    const PictureGeometry geometry = PictureGeometryFor(after, area);
    if (!geometry.IsValid())
        return whole;
    QRegion region;
    int taken = 0;
    for (std::size_t i = 0; i < after.keys.size() && taken < maxKeys; ++i) {
        const int index = static_cast<int>(i);
        const bool hoverMoved = (index == before.hoverIndex) != (index == after.hoverIndex);
        if (hoverMoved || !SameLook(before.keys[i], after.keys[i])) {
            region += KeyPaintBounds(geometry, before.keys[i].item.rect);
            region += KeyPaintBounds(geometry, after.keys[i].item.rect);
            ++taken;
        }
    }
    return region;
}

bool TakePaintedKeys(PictureSnapshot& shown, const PictureSnapshot& painted, const QRectF& area,
                     const QRegion& region)
{
    if (region.isEmpty()) {
        shown = painted;
        return true;
    }
    const PictureGeometry geometry = PictureGeometryFor(painted, area);
    if (!SameDrawing(shown, painted) || !geometry.IsValid())
        return false;
    const auto covered = [&](int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= painted.keys.size())
            return true;
        const KeyView& key = painted.keys[static_cast<std::size_t>(index)];
        // A key's light reaches past the picture's edge, where nothing is painted.
        const QRect bounds = KeyPaintBounds(geometry, key.item.rect) & area.toAlignedRect();
        return (QRegion(bounds) - region).isEmpty();
    };
    for (std::size_t i = 0; i < painted.keys.size(); ++i)
        if (covered(static_cast<int>(i)))
            shown.keys[i] = painted.keys[i];
    // The hover mark moved on screen only when both its old and its new key were painted.
    if (covered(shown.hoverIndex) && covered(painted.hoverIndex))
        shown.hoverIndex = painted.hoverIndex;
    shown.revision = painted.revision;
    return true;
}

void PaintKeyboardPicture(QPainter& painter, const PictureSnapshot& snapshot, const QRectF& area,
                          int dropIndex, const QRegion& dirty, KeySprites* sprites)
{
    const PictureGeometry geometry = PictureGeometryFor(snapshot, area);
    if (!geometry.IsValid())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PaintCase(painter, geometry.DrawingArea(), snapshot.keyboardColor);
    // The lighting and key displays show nothing per key beyond the look; the others show live
    // values that change too often to keep.
    const bool spriteMode = snapshot.mode == PictureMode::Lighting || snapshot.mode == PictureMode::Keys;
    const bool useSprites = sprites != nullptr && spriteMode && KeySprites::Suits(painter);
    for (std::size_t i = 0; i < snapshot.keys.size(); ++i) {
        const KeyView& key = snapshot.keys[i];
        const int index = static_cast<int>(i);
        if (!KeyInDirty(geometry, key, dirty))
            continue;
        const QRectF rect = KeyRectF(geometry, key.item.rect);
        const bool hovered = index == snapshot.hoverIndex;
        const bool dropTarget = index == dropIndex;
        const QColor light = KeyLight(key, snapshot);
        if (!useSprites) {
            PaintKey(painter, key, rect, snapshot, hovered, dropTarget, light);
            continue;
        }
        KeySpriteLook look{rect, key.item.label, key.macroType, snapshot.keyboardColor, light.isValid()};
        look.hovered = hovered;
        look.selected = key.selected;
        look.dropTarget = dropTarget;
        look.pixelRatio = painter.device()->devicePixelRatio();
        const QRect bounds = KeyPaintBounds(geometry, key.item.rect);
        if (!sprites->Holds(look)) {
            sprites->Add(bounds, look, [&](QPainter& spritePainter, const QColor& spriteLight) {
                PaintKey(spritePainter, key, rect, snapshot, hovered, dropTarget, spriteLight);
            });
        }
        sprites->Draw(painter, bounds, look, light);
    }
    painter.restore();
}

} // namespace kx
