// Keycap bodies, fitted legends and kind badges, drawn as vectors so they stay crisp at any scale.
#include "gui/keyboard/keycap_painter.h"

#include "gui/widgets/theme.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// Proportions of a cap, as parts of its shorter side.
constexpr double kCornerRadius = 0.14;
constexpr double kSideInset = 0.09;
constexpr double kTopInset = 0.05;
constexpr double kBottomInset = 0.16;
constexpr double kPressedDrop = 0.05;
// A legend on two lines is drawn at this part of a one-line legend's size.
constexpr double kTwoLineShare = 0.9;
// Line pitch of legends as a part of the font size: tighter than text, as printed on caps.
constexpr double kLinePitch = 1.08;

QFont LegendFont(double pixelSize)
{
    QFont font;
    font.setFamilies(theme::FontFamilies());
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setWeight(QFont::Medium);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

double WidestLine(const QStringList& lines, const QFont& font)
{
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Splits a one-line label in two at the '+' or space nearest its middle; nothing when it has none.
QStringList WrapInTwo(const QString& line)
{
    int best = -1;
    for (int i = 1; i + 1 < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c != QLatin1Char('+') && c != QLatin1Char(' '))
            continue;
        if (best < 0 || std::abs(i - line.size() / 2) < std::abs(best - line.size() / 2))
            best = i;
    }
    if (best < 0)
        return {};
    // A '+' stays at the end of the first line so the combination still reads as one.
    const bool plus = line.at(best) == QLatin1Char('+');
    return {line.left(plus ? best + 1 : best).trimmed(), line.mid(best + 1).trimmed()};
}

// The largest size from preferred down to minPx at which every line fits the box.
double FittingSize(const QStringList& lines, const QSizeF& box, double preferredPx, double minPx)
{
    const double lineCount = std::max<qsizetype>(1, lines.size());
    double size = std::min(preferredPx, box.height() / (lineCount * kLinePitch * 1.1));
    size = std::max(size, minPx);
    // Text width grows about in step with the font size: one measurement gives a close guess,
    // and the loop only corrects the rounding. Pictures repaint many times a second.
    const double widest = WidestLine(lines, LegendFont(size));
    if (widest <= box.width())
        return size;
    size = std::max(minPx, std::floor(size * box.width() / widest * 2) / 2);
    while (size > minPx && WidestLine(lines, LegendFont(size)) > box.width())
        size -= 0.5;
    return std::max(size, minPx);
}

} // namespace

QColor KeycapBaseColor()
{
    return QColor(0x2b, 0x30, 0x3a);
}

QColor KeycapLegendColor()
{
    return theme::kText;
}

namespace {

FittedLegend ComputeLegend(const QString& label, const QSizeF& box, double preferredPx, double minPx);

// Fitting measures text several times per key; the pictures repaint often with the same labels
// and sizes, so fitted legends are kept (UI thread only) and the store is emptied when large.
constexpr int kLegendCacheLimit = 4096;

} // namespace

FittedLegend FitLegend(const QString& label, const QSizeF& box, double preferredPx, double minPx)
{
    static QHash<QString, FittedLegend> cache;
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(box.width())
                            .arg(box.height())
                            .arg(preferredPx)
                            .arg(minPx)
                            .arg(label);
    const auto found = cache.constFind(key);
    if (found != cache.cend())
        return *found;
    if (cache.size() >= kLegendCacheLimit)
        cache.clear();
    return *cache.insert(key, ComputeLegend(label, box, preferredPx, minPx));
}

namespace {

FittedLegend ComputeLegend(const QString& label, const QSizeF& box, double preferredPx, double minPx)
{
    QStringList lines = label.split(QLatin1Char('\n'));
    if (lines.size() > 2) {
        const QString first = lines.takeFirst();
        lines = QStringList{first, lines.join(QLatin1Char(' '))};
    }
    // Two-line legends sit smaller than a lone word, as on a real keycap.
    const double wanted = lines.size() > 1 ? preferredPx * kTwoLineShare : preferredPx;
    double size = FittingSize(lines, box, wanted, minPx);
    // A phrase that had to shrink much reads better on two lines ("Light / Trend").
    if (lines.size() == 1 && size < wanted * 0.9) {
        const QStringList wrapped = WrapInTwo(lines.front());
        const double wrappedSize =
            wrapped.isEmpty() ? 0 : FittingSize(wrapped, box, wanted * kTwoLineShare, minPx);
        if (wrappedSize > size * 1.1) {
            lines = wrapped;
            size = wrappedSize;
        }
    }
    FittedLegend legend;
    legend.font = LegendFont(size);
    const QFontMetricsF metrics(legend.font);
    for (const QString& line : lines)
        legend.lines << metrics.elidedText(line, Qt::ElideRight, box.width());
    legend.lineHeight = std::min(metrics.height(), legend.font.pixelSize() * kLinePitch);
    return legend;
}

} // namespace

void PaintLegend(QPainter& painter, const QRectF& box, const FittedLegend& legend, const QColor& colour)
{
    if (legend.lines.isEmpty())
        return;
    painter.save();
    painter.setFont(legend.font);
    painter.setPen(colour);
    const double total = legend.lineHeight * legend.lines.size();
    double top = box.center().y() - total / 2;
    for (const QString& line : legend.lines) {
        const QRectF lineBox(box.left() - box.width(), top, box.width() * 3, legend.lineHeight);
        painter.drawText(lineBox, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                         line);
        top += legend.lineHeight;
    }
    painter.restore();
}

QRectF KeycapTopSurface(const QRectF& rect, bool pressed)
{
    const double side = std::min(rect.width(), rect.height());
    const double drop = pressed ? side * kPressedDrop : 0;
    return rect.adjusted(side * kSideInset, side * kTopInset + drop, -side * kSideInset,
                         -side * kBottomInset + drop);
}

QRectF PaintKeycap(QPainter& painter, const QRectF& rect, const KeycapLook& look)
{
    const double side = std::min(rect.width(), rect.height());
    const double radius = side * kCornerRadius;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // Light shining out from under the cap.
    if (look.glow.isValid()) {
        constexpr int kHaloAlpha = 150;
        QColor halo = look.glow;
        if (look.plate.isValid()) {
            const auto over = [](int light, int plate) { return (light * kHaloAlpha + plate * (255 - kHaloAlpha)) / 255; };
            halo = QColor(over(halo.red(), look.plate.red()), over(halo.green(), look.plate.green()),
                          over(halo.blue(), look.plate.blue()));
        } else {
            halo.setAlpha(kHaloAlpha);
        }
        painter.setBrush(halo);
        const double spread = side * 0.05;
        painter.drawRoundedRect(rect.adjusted(-spread, -spread, spread, spread), radius + spread,
                                radius + spread);
    }

    QColor cap = look.cap;
    if (look.hovered || look.dropTarget)
        cap = cap.lighter(118);

    // The skirt: the cap's sides, darker, seen below and around the top surface.
    QLinearGradient skirt(rect.topLeft(), rect.bottomLeft());
    skirt.setColorAt(0, cap.darker(125));
    skirt.setColorAt(1, cap.darker(175));
    painter.setBrush(skirt);
    painter.drawRoundedRect(rect, radius, radius);

    // The top surface, slightly dished: lighter towards the top edge.
    const QRectF top = KeycapTopSurface(rect, look.pressed);
    const double topRadius = radius * 0.8;
    QLinearGradient face(top.topLeft(), top.bottomLeft());
    face.setColorAt(0, cap.lighter(116));
    face.setColorAt(1, cap);
    painter.setBrush(face);
    painter.drawRoundedRect(top, topRadius, topRadius);
    // A thin highlight along the top edge gives the cap its rim.
    painter.setBrush(Qt::NoBrush);
    QColor rim = QColor(255, 255, 255, 22);
    painter.setPen(QPen(rim, std::max(0.6, side * 0.012)));
    painter.drawRoundedRect(top, topRadius, topRadius);

    if (look.selected || look.dropTarget) {
        QColor tint = theme::kAccent;
        tint.setAlpha(look.selected ? 46 : 30);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(top, topRadius, topRadius);
        const double width = std::max(1.5, side * 0.045);
        painter.setPen(QPen(theme::kAccent, width));
        painter.setBrush(Qt::NoBrush);
        const double half = width / 2;
        painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), radius, radius);
    }
    painter.restore();
    return top;
}

void PaintKeycapBadge(QPainter& painter, const QRectF& capTop, const QString& text)
{
    if (text.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double height = std::max(6.0, capTop.height() * 0.24);
    QFont font = LegendFont(height * 0.78);
    font.setWeight(QFont::Bold);
    const QFontMetricsF metrics(font);
    const double width = std::min(capTop.width() * 0.9, metrics.horizontalAdvance(text) + height * 0.7);
    const double margin = capTop.height() * 0.06;
    const QRectF pill(capTop.right() - width - margin, capTop.top() + margin, width, height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::kAccent);
    painter.drawRoundedRect(pill, height / 2, height / 2);
    painter.setFont(font);
    painter.setPen(theme::kAccentText);
    painter.drawText(pill, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}

} // namespace kx
