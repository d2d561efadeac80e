// Process-wide state of the widget layer: product name, skin (theme) and the user-interface scale.
#pragma once

#include <QPixmap>
#include <QString>

namespace kx {

class Manager
{
public:
    // Kept for the start-up sequence; a Qt program has no module handle to hand over.
    static void SetInstance(void* instance);

    static void SetDeviceName(const QString& name);
    // The product name; kDefaultProductName until the configuration names one.
    static QString GetDeviceName();

    // The skin folder name below "skins/".
    static QString GetTheme();
    static void SetTheme(const QString& theme);

    // Absolute path of a skin image ("btn_close.png", "icon/tab_perf.png"); when that file is
    // missing, a drawing of ours with the same base name and ".svg"; empty when neither exists.
    static QString SkinFile(const QString& name);
    // The image at the given size in device-independent pixels, rendered for the screen's pixel
    // ratio; a null pixmap when the skin has no such image.
    static QPixmap SkinPixmap(const QString& name, const QSize& size = {}, qreal devicePixelRatio = 1.0);
    // The same image drawn anew and kept by no cache, for a caller that keeps it only while it
    // needs it.
    static QPixmap DrawSkinPixmap(const QString& name, const QSize& size, qreal devicePixelRatio);

    // Factor from the window's design units (the 1600 x 970 frame) to device-independent pixels.
    static double GetUiScale();
    static void SetUiScale(double scale);
    // A design length in device-independent pixels at the current scale (never below 1).
    static int Scaled(int designLength);
};

} // namespace kx
