// Renders the keyboard widgets to PNG files to look at: every shipped model's picture in its
// display modes, and a custom-key page arrangement with the chooser and the value list.
#include "features/keys/key_value_lists.h"
#include "gui/keyboard/key_func_control.h"
#include "gui/keyboard/key_layer_ctrl.h"
#include "gui/keyboard/key_type_tab.h"
#include "gui/keyboard/key_value_list.h"
#include "gui/keyboard/keyboard_ctrl.h"
#include "gui/keyboard/keyboard_picture.h"
#include "gui/widgets/theme.h"
#include "keyboard/layout_file.h"
#include "keyboard/layout_loader.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace kx {
namespace {

void Save(QWidget& widget, double pixelRatio, const QString& path)
{
    // The image is allocated in device pixels, the widget's size times the ratio, so a 1000x300
    // widget at ratio 2.0 becomes a 2000x600 image.
    QImage image(widget.size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the widget still paints in its own coordinates but fills the larger
    // image at twice the detail.
    image.setDevicePixelRatio(pixelRatio);
    // The format has alpha, so without this fill any area the widget leaves unpainted would be
    // saved as transparent.
    image.fill(theme::kWindow);
    widget.render(&image);
    // A failed write is only reported on stderr and the run goes on.
    if (image.save(path))
        std::printf("%s\n", qPrintable(path));
    else
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Fills the model from the layout file for the model key and returns false if the file can't be
// read or has no board.
bool LoadModel(const QString& modelKey, KeyboardModel& model)
{
    const auto layout = ReadLayoutFile(LayoutFilePath(QStringLiteral(KX_SOURCE_DATA_DIR), modelKey));
    // This check comes before ClearItem, so on failure the model keeps whatever it held.
    if (!layout || !layout->board)
        return false;
    // Clearing first keeps a reused model from keeping keys of an earlier layout.
    model.ClearItem();
    model.SetWidthAndHeight(layout->board->width, layout->board->height);
    model.SetKeyboardColor(layout->board->backgroundArgb);
    for (const LayoutKey& key : layout->keys)
        model.AddKeyItem(MakeKeyItem(key));
    return true;
}

// A few assignments as the custom-key page would show them.
void ShowAssignments(KeyboardCtrl& picture)
{
    picture.SetKeyItemInfo(0x39, QStringLiteral("Ctrl+C"), 2); // Caps Lock
    picture.SetKeyItemInfo(0x3A, QStringLiteral("Vol+"), 6);
    picture.SetKeyItemInfo(0x3B, QStringLiteral("Web\nRefresh"), 6);
    picture.SetKeyItemInfo(0x07, QStringLiteral("D"), 14); // DKS
    picture.SetKeyItemInfo(0x1A, QStringLiteral("W"), 18); // SOCD
    picture.SetKeyItemInfo(0x16, QStringLiteral("S"), 18);
    // Single selection mode with one key selected shows how a selected key looks beside the
    // assigned ones.
    picture.SetSelectionMode(SelectionMode::Single);
    picture.SetKeySelected(0x08, true);
}

void ShowRainbow(KeyboardCtrl& picture)
{
    picture.SetKeyboardCtrlMode(PictureMode::Lighting);
    const std::vector<KeyView> keys = picture.Model().Keys();
    for (const KeyView& key : keys) {
        // Hue follows the key's left edge over 1000 units, capped at 0.99 so the farthest keys
        // stay just below the top of the hue range.
        const QColor colour = QColor::fromHsvF(std::min(0.99, key.item.rect.left / 1000.0), 0.85, 1.0);
        // Packed with red in the low byte, green next and blue above.
        const std::uint32_t packed = colour.red() | (colour.green() << 8) | (colour.blue() << 16);
        picture.SetKeyColor(key.item.keyCode, packed);
    }
}

void ShowPerformance(KeyboardCtrl& picture)
{
    picture.SetKeyboardCtrlMode(PictureMode::Performance);
    picture.SetPrecision({2, 2, 1, 5, 1, 110, 25});
    picture.SetSelectionMode(SelectionMode::Multiple);
    // Multiple selection mode lets these four keys all show as selected at once.
    for (const int key : {0x1A, 0x04, 0x16, 0x07}) {
        picture.SetKeySelected(key, true);
        // 0x1A gets a larger live travel than the other three, so one key's travel stands out.
        picture.SetLiveTravel(key, key == 0x1A ? 320 : 120); // live travel
        KeyPerfInfo perf;
        perf.actuation = 40;
        perf.keyMode = 1;
        picture.SetKeyPerfInfo(key, perf);
    }
}

// Writes one picture per shipped model and mode, plus a 200 % copy of the keys mode.
void RenderModels(const QString& folder)
{
    for (const char* modelKey : {"vx20_ultra", "vx20_core", "vx28"}) {
        for (const char* mode : {"keys", "lighting", "performance", "calibration"}) {
            // A new control for each mode, so lights, selection or calibration from the previous
            // mode never carry into the next picture.
            KeyboardCtrl picture(80, nullptr);
            if (!LoadModel(QString::fromLatin1(modelKey), picture.Model())) {
                std::fprintf(stderr, "cannot load %s\n", modelKey);
                // This returns rather than continues, so one model that can't be loaded stops
                // every model and mode after it.
                return;
            }
            const QString name = QString::fromLatin1(mode);
            if (name == QStringLiteral("keys"))
                ShowAssignments(picture);
            else if (name == QStringLiteral("lighting"))
                ShowRainbow(picture);
            else if (name == QStringLiteral("performance"))
                ShowPerformance(picture);
            else {
                picture.SetKeyboardCtrlMode(PictureMode::Calibration);
                for (const KeyView& key : picture.Model().Keys()) {
                    // Only keys whose top edge is above 130 get calibration values; a key at top 5
                    // gets them, one at top 130 doesn't.
                    if (key.item.rect.top < 130)
                        picture.SetKeyCalibration(key.item.keyCode, 330, 1, 2, 10);
                }
            }
            // The widget takes the model's own width and height; the 200 % file comes from the
            // pixel ratio, not from a larger widget.
            picture.resize(picture.Model().Width(), picture.Model().Height());
            // For example folder/vx28_lighting, to which the scale suffix is added.
            const QString base = folder + QStringLiteral("/%1_%2").arg(QString::fromLatin1(modelKey), name);
            Save(picture, 1.0, base + QStringLiteral("_100.png"));
            if (name == QStringLiteral("keys"))
                Save(picture, 2.0, base + QStringLiteral("_200.png"));
        }
    }
}

// Arranges the layer bar, keyboard picture, type tabs and chooser on one page and saves it twice:
// once with the chooser, once with the media value list.
void RenderCustomKeyPage(const QString& folder)
{
    QWidget page;
    page.resize(1100, 760);
    // The filled palette background keeps the saved page from being transparent between the child
    // widgets.
    page.setAutoFillBackground(true);
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, theme::kWindow);
    page.setPalette(palette);

    auto* layers = new KeyLayerCtrl(93, &page);
    layers->setGeometry(20, 16, 420, 40);
    for (const char* text : {"Standard layer", "FN1 layer", "FN2 layer"})
        layers->AddItem(QString::fromLatin1(text), QStringLiteral("fn_identification.png"));
    layers->SetCurSel(1);

    auto* picture = new KeyboardCtrl(80, &page);
    picture->setGeometry(20, 70, 1060, 340);
    LoadModel(QStringLiteral("vx20_ultra"), picture->Model());
    ShowAssignments(*picture);

    auto* tabs = new KeyTypeTab(95, &page);
    tabs->setGeometry(20, 424, 1060, 40);
    for (const char* text : {"Keyboard", "Media", "Extra keys", "System", "Lighting", "Macros", "Mouse"})
        tabs->AddItem(QString::fromLatin1(text));

    auto* chooser = new KeyFuncControl(96, &page);
    chooser->setGeometry(20, 480, 1060, 270);
    chooser->SetModifiers(kChooserCtrl);
    chooser->SetCurrentKey(0x06);
    Save(page, 2.0, folder + QStringLiteral("/custom_key_page_keyboard.png"));

    // The value list takes the chooser's exact geometry, so hiding the chooser lets the second
    // image show the list in its place.
    chooser->hide();
    tabs->SetCurSel(1);
    auto* values = new KeyValueList2(97, &page);
    values->setGeometry(20, 480, 1060, 270);
    for (const KeyValueItem& item : KeyValueItems(KeyCategory::Media, [](int) { return QString(); }))
        values->AddItem(item.value, item.label);
    values->SetCurSel(1);
    Save(page, 1.0, folder + QStringLiteral("/custom_key_page_media.png"));
}

// How long one full repaint of the largest picture takes, as the performance page repaints it
// while live travel streams in.
void MeasurePaint()
{
    KeyboardCtrl picture(80, nullptr);
    if (!LoadModel(QStringLiteral("vx20_ultra"), picture.Model()))
        return;
    ShowPerformance(picture);
    picture.resize(1552, 420); // the pages' picture at 100 %
    // The image is never filled because only the time taken counts, not what is drawn.
    QImage image(picture.size(), QImage::Format_ARGB32_Premultiplied);
    constexpr int kRounds = 50;
    QElapsedTimer timer;
    timer.start();
    // Each round changes one key's travel and then renders the whole widget, so this measures a
    // full repaint.
    for (int i = 0; i < kRounds; ++i) {
        picture.SetLiveTravel(0x1A, i * 8); // a live travel change, as the worker makes it
        picture.render(&image);
    }
    std::printf("full paint of vx20_ultra at %dx%d: %.2f ms per frame\n", picture.width(), picture.height(),
                timer.nsecsElapsed() / 1e6 / kRounds);
    // A live travel change repaints only its key.
    timer.restart();
    // The snapshot of the last frame drawn is what each new frame is compared against.
    PictureSnapshot shown = TakeSnapshot(picture.Model());
    for (int i = 0; i < kRounds; ++i) {
        // Counting down from 400 makes every round's travel differ from the round before,
        // including the first loop's last value of 392.
        picture.SetLiveTravel(0x1A, 400 - i * 8);
        PictureSnapshot now = TakeSnapshot(picture.Model());
        const QRegion changed = ChangedRegion(shown, now, QRectF(picture.rect()));
        // Only the region that differs between the two snapshots is rendered.
        picture.render(&image, QPoint(), changed);
        // The current snapshot becomes the baseline, so each round compares only with the frame
        // just drawn.
        shown = std::move(now);
    }
    std::printf("one key's live travel: %.2f ms per frame\n", timer.nsecsElapsed() / 1e6 / kRounds);
}

} // namespace
} // namespace kx

int main(int argc, char** argv)
{
    // The offscreen platform is set only when none is given, so the demo runs without a display
    // but still honours an explicit choice.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kx::theme::Apply(app);
    // The first argument, when given, is the output folder; mkpath creates any missing parents and
    // does nothing if the folder exists.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/kx_keywidgets");
    QDir().mkpath(folder);
    kx::RenderModels(folder);
    kx::RenderCustomKeyPage(folder);
    kx::MeasurePaint();
    // Load and write failures are only printed, so the exit code is zero either way.
    return 0;
}
