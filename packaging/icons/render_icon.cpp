// Renders the program's SVG logo to the PNG sizes of the hicolor icon theme:
//   kx_render_icon LOGO.svg OUTPUT_FOLDER SIZE... --name APP_ID
// writes OUTPUT_FOLDER/SIZExSIZE/apps/APP_ID.png for each size.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[])
{
    // The platform is chosen when QGuiApplication is constructed, so the variable must be set
    // before that line; "offscreen" lets the icons render on a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const qsizetype nameAt = args.indexOf(QStringLiteral("--name"));
    // The program name is already dropped, so the list must hold the logo, the output folder and
    // "--name" at index 2 or later, followed by an id; with "--name" at index 2 no size sits
    // between them and the loop writes nothing.
    if (args.size() < 3 || nameAt < 2 || nameAt + 1 >= args.size()) {
        std::fprintf(stderr, "usage: kx_render_icon LOGO.svg OUTPUT_FOLDER SIZE... --name APP_ID\n");
        return 2;
    }
    QSvgRenderer logo(args[0]);
    if (!logo.isValid()) {
        std::fprintf(stderr, "cannot read the logo %s\n", qPrintable(args[0]));
        return 1;
    }
    const QString name = args[nameAt + 1];
    for (qsizetype i = 2; i < nameAt; ++i) {
        bool ok = false;
        const int size = args[i].toInt(&ok);
        // Sizes outside 1 to 1024, or text that is not a whole number such as "48px", stop the run
        // before any later size is written.
        if (!ok || size <= 0 || size > 1024) {
            std::fprintf(stderr, "not an icon size: %s\n", qPrintable(args[i]));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // The image starts fully transparent so the parts of the square the logo does not paint
        // stay transparent in the PNG.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The logo is stretched to fill the whole square, so a size of 48 gives a 48 x 48 picture.
        logo.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        // Both %2 take the size, so the folder "out" and size 48 give "out/48x48/apps".
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args[1]).arg(size);
        if (!QDir().mkpath(folder) || !image.save(QStringLiteral("%1/%2.png").arg(folder, name))) {
            std::fprintf(stderr, "cannot write the %d px icon under %s\n", size, qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
