// Product name, skin lookup and the user-interface scale of the widget layer.
#include "gui/widgets/manager.h"

#include "platform/program_folders.h"
#include "texts/app_config.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <cmath>

namespace kx {

namespace {

QString g_deviceName;
QString g_theme = QStringLiteral("dark");
double g_uiScale = 1.0;

} // namespace

void Manager::SetInstance(void*)
{
}

void Manager::SetDeviceName(const QString& name)
{
    g_deviceName = name;
}

QString Manager::GetDeviceName()
{
    return g_deviceName.isEmpty() ? QString::fromLatin1(kDefaultProductName) : g_deviceName;
}

QString Manager::GetTheme()
{
    return g_theme;
}

void Manager::SetTheme(const QString& theme)
{
    g_theme = theme;
}

// Returns an empty string for an empty name, for a name starting with a slash and for any name
// with a ".." part, after turning backslashes into slashes. Otherwise it looks under
// ProgramFolder() + "/skins/" + the theme. For "icon/tab_perf.png" with theme "dark" it first
// tries ".../skins/dark/icon/tab_perf.png", then ".../skins/dark/icon/tab_perf.svg". For
// "btn_close.png" the path is ".", so the second try is ".../skins/dark/btn_close.svg".
QString Manager::SkinFile(const QString& name)
{
    if (name.isEmpty())
        return {};
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A skin name never leaves the skin folder.
    if (relative.startsWith(QLatin1Char('/')) ||
        relative.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return {};
    const QString base = ProgramFolder() + QStringLiteral("/skins/") + g_theme + QLatin1Char('/');
    const QString exact = base + relative;
    if (QFileInfo(exact).isFile())
        return exact;
    // completeBaseName drops only the last suffix, so "a.b.png" falls back to "a.b.svg".
    const QFileInfo info(relative);
    const QString svg = base +
                        (info.path() == QStringLiteral(".") ? QString() : info.path() + QLatin1Char('/')) +
                        info.completeBaseName() + QStringLiteral(".svg");
    if (QFileInfo(svg).isFile())
        return svg;
    return {};
}

static QPixmap DrawSkinImage(const QString& path, const QSize& size, qreal devicePixelRatio);

QPixmap Manager::SkinPixmap(const QString& name, const QSize& size, qreal devicePixelRatio)
{
    const QString path = SkinFile(name);
    if (path.isEmpty())
        return {};
    // Controls paint often; each image is drawn once per size and pixel ratio.
    const QString key =
        QStringLiteral("kx:%1:%2x%3@%4")
            .arg(path, QString::number(size.width()), QString::number(size.height()),
                 QString::number(devicePixelRatio));
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    QPixmap drawn = DrawSkinImage(path, size, devicePixelRatio);
    // A null drawing is not cached, so a broken file is tried again on the next call.
    if (!drawn.isNull())
        QPixmapCache::insert(key, drawn);
    return drawn;
}

// The same lookup as SkinPixmap, but the result is never put in QPixmapCache; the image memory
// goes when the caller drops the pixmap.
QPixmap Manager::DrawSkinPixmap(const QString& name, const QSize& size, qreal devicePixelRatio)
{
    const QString path = SkinFile(name);
    return path.isEmpty() ? QPixmap() : DrawSkinImage(path, size, devicePixelRatio);
}

static QPixmap DrawSkinImage(const QString& path, const QSize& size, qreal devicePixelRatio)
{
    // An SVG is rendered at the requested size, or its own default size when none is given, into a
    // transparent pixmap of size times ratio. For example, 22x22 at ratio 1.5 gives 33x33 device
    // pixels. Any other file loads as a raster image.
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer renderer(path);
        if (!renderer.isValid())
            return {};
        const QSize logical = size.isValid() ? size : renderer.defaultSize();
        QPixmap pixmap(logical * devicePixelRatio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        pixmap.setDevicePixelRatio(devicePixelRatio);
        return pixmap;
    }
    QPixmap pixmap(path);
    // Without a valid size the raster image comes back at its natural size, with a pixel ratio of
    // 1.
    if (pixmap.isNull() || !size.isValid())
        return pixmap;
    // KeepAspectRatio can leave one side smaller than asked, e.g. a 200x100 image into 50x50 gives
    // 50x25.
    QPixmap scaled = pixmap.scaled(size * devicePixelRatio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(devicePixelRatio);
    return scaled;
}

double Manager::GetUiScale()
{
    return g_uiScale;
}

void Manager::SetUiScale(double scale)
{
    // Zero, negative and NaN scales all fall back to 1.0.
    g_uiScale = scale > 0.0 ? scale : 1.0;
}

// Rounds to the nearest pixel, but a nonzero length never rounds away. At scale 0.1, 3 becomes 1
// rather than 0 and -3 becomes -1. At scale 1.25, 10 becomes 13.
int Manager::Scaled(int designLength)
{
    if (designLength == 0)
        return 0;
    const int scaled = static_cast<int>(std::lround(designLength * g_uiScale));
    return designLength > 0 ? std::max(1, scaled) : std::min(-1, scaled);
}

} // namespace kx
