// Renders the custom-key page to PNG files to look at, in English, Chinese and Japanese, with the
// key chooser and with a value list: keypage_demo [output folder] (default /tmp/kx_keypage).
#include "app/pages/custom_key/custom_key_panel.h"
#include "app/pages/custom_key/deferred_page_views.h"
#include "device/device_link.h"
#include "device/device_views.h"
#include "device/manual_clock.h"
#include "features/profiles/key_profile_core.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/tab_controls.h"
#include "gui/widgets/theme.h"
#include "keyboard/keyboard_model.h"
#include "keyboard/layout_file.h"
#include "keyboard/layout_loader.h"
#include "platform/program_folders.h"
#include "sim/sim_transport.h"
#include "store/keyboard_db.h"
#include "texts/language_texts.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <deque>

namespace kx {
namespace {

// Holds posted calls instead of running them, so view updates from the core wait until Run calls
// Flush and then run in the order they were posted.
class LaterDispatcher final : public UiDispatcher
{
public:
    void Post(std::function<void()> call) override { m_calls.push_back(std::move(call)); }
    // Each call is moved out and popped before it runs, so any call it posts lands at the back of
    // the queue and still runs in this same Flush.
    void Flush()
    {
        while (!m_calls.empty()) {
            auto call = std::move(m_calls.front());
            m_calls.pop_front();
            call();
        }
    }

private:
    std::deque<std::function<void()>> m_calls;
};

// Returns false when the layout file for modelKey cannot be read or has no board section;
// otherwise it sizes and colours the model and adds one key item for each layout key.
bool LoadModel(const QString& modelKey, KeyboardModel& model)
{
    const auto layout = ReadLayoutFile(LayoutFilePath(QStringLiteral(KX_SOURCE_DATA_DIR), modelKey));
    if (!layout || !layout->board)
        return false;
    model.SetWidthAndHeight(layout->board->width, layout->board->height);
    model.SetKeyboardColor(layout->board->backgroundArgb);
    for (const LayoutKey& key : layout->keys)
        model.AddKeyItem(MakeKeyItem(key));
    return true;
}

// The image is filled with the theme's window colour before rendering, so areas the widget leaves
// unpainted are not transparent. A failed write is only reported on stderr and does not change
// Run's result.
void Save(QWidget& widget, const QString& path)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(theme::kWindow);
    widget.render(&image);
    if (image.save(path))
        std::printf("%s\n", qPrintable(path));
    else
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Returns 1 only when the store cannot be opened or the layout cannot be loaded; otherwise it
// returns 0.
int Run(const QString& outFolder)
{
    QDir().mkpath(outFolder);
    SetProgramFolder(QStringLiteral(KX_SOURCE_DATA_DIR));
    // The store lives in a temporary folder that QTemporaryDir removes when Run returns.
    QTemporaryDir storeFolder;
    KeyboardDB db;
    if (!db.OpenModelDatabase(storeFolder.path(), QStringLiteral("demo")))
        return 1;
    KeyboardModel picture;
    if (!LoadModel(QStringLiteral("vx20_ultra"), picture))
        return 1;
    ManualClock clock;
    SimTransport sim{clock};
    DeviceLink link{sim, clock};
    LaterDispatcher dispatcher;
    DeferredPageViews views;
    // The core gets the simulated link, the queued dispatcher and the same DeferredPageViews for
    // both view slots; tasks are dropped by the empty lambda.
    KeyProfileCore core{{db, link, clock, dispatcher, views, views, [](Task) {},
                         [](int id) { return GetText(id); }, KeyItemsOfPicture(picture)}};

    MDialog host;
    auto* layout = dynamic_cast<MTabLayout*>(
        host.CreateControl(QStringLiteral("MTabLayout"), 55, QRect(24, 24, 1552, 764)));
    CustomKeyPanelHooks hooks;
    // The editor is given the picture before the panel is built, so the panel shows the model the
    // editor labels.
    core.editor.SetPictures(&picture, {});
    hooks.pictureModel = &picture;
    CustomKeyPanel panel(host, *layout, core, hooks);
    views.Attach(&panel);
    host.resize(1600, 812);
    host.show();
    // Profiles are loaded and the page is refreshed, and Flush then applies the queued view calls,
    // so the first profile is shown before any picture is taken.
    core.loader.LoadProfiles();
    core.editor.RefreshPage();
    dispatcher.Flush();
    // Marks key code 0x08 as selected in the picture, so every shot shows a selected key.
    picture.SetKeySelected(0x08, true);

    const std::pair<int, const char*> languages[] = {
        {kLanguageEnglish, "en"}, {kLanguageChinese, "zh"}, {kLanguageJapanese, "ja"}};
    // Each language gets three shots, for example keypage_en_chooser.png, keypage_en_media.png and
    // keypage_en_mouse.png. processEvents lets the new texts and the chosen category lay out and
    // paint before rendering.
    for (const auto& [language, name] : languages) {
        SetCurrentLanguage(language);
        panel.ApplyTexts();
        panel.ChooseCategory(KeyCategory::Keyboard);
        QApplication::processEvents();
        Save(host, QStringLiteral("%1/keypage_%2_chooser.png").arg(outFolder, QString::fromLatin1(name)));
        panel.ChooseCategory(KeyCategory::Media);
        QApplication::processEvents();
        Save(host, QStringLiteral("%1/keypage_%2_media.png").arg(outFolder, QString::fromLatin1(name)));
        panel.ChooseCategory(KeyCategory::Mouse);
        QApplication::processEvents();
        Save(host, QStringLiteral("%1/keypage_%2_mouse.png").arg(outFolder, QString::fromLatin1(name)));
    }
    // Detaches the views from the panel before the panel, a local, is destroyed.
    views.Attach(nullptr);
    return 0;
}

} // namespace
} // namespace kx

int main(int argc, char** argv)
{
    // Must be set before QApplication is built; the offscreen default lets the demo run without a
    // display unless a platform was chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kx::theme::Apply(app);
    return kx::Run(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/kx_keypage"));
}
