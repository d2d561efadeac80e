// Screenshots of the home view, the pages and the dialogs in the three languages.
#include "app/screenshots.h"

#include "app/control_ids.h"
#include "app/keyboard_dlg.h"
#include "gui/dialogs/message_box.h"
#include "gui/dialogs/update_tip_dlg.h"
#include "gui/dialogs/wait_dlg.h"
#include "gui/widgets/tab_controls.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

namespace kx {

namespace {

// Five rounds of pending events let layout and painting catch up with the last change before a
// widget is grabbed.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Saves folder/name.png; the result of the save is returned but the callers here ignore it.
bool Save(QWidget& widget, const QString& folder, const QString& name)
{
    Settle();
    return widget.grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

// Shown modeless so the grab does not block, then cancelled so the next dialog can follow.
void SaveDialog(MDialog& dialog, const QString& folder, const QString& name)
{
    dialog.CenterWindow();
    dialog.ShowModeless();
    Save(dialog, folder, name);
    dialog.DoCancel();
}

// The custom-key page with each model's keyboard picture.
void TakeModelPictures(KeyboardDlg& window, const QString& folder, const ShowModelFn& showModel,
                       const std::vector<std::pair<int, QString>>& models)
{
    // For each model the picture is switched before the custom-key page is shown, and the file is
    // named "model_" plus the model's tag.
    for (const auto& [modelId, tag] : models) {
        showModel(modelId);
        window.ShowPages(page_item::kCustomKeys);
        Save(window, folder, QStringLiteral("model_") + tag);
    }
    window.ShowHomeView();
}

// For each of English, Chinese and Japanese: the home view, every tab page, two message boxes, the
// wait dialog and the update dialog. A second tab whose id is 5, in Japanese, is saved as
// page2_item5_ja.png.
void TakeAll(KeyboardDlg& window, const QString& folder)
{
    QDir().mkpath(folder);
    const int original = CurrentLanguage();
    const std::pair<int, const char*> languages[] = {
        {kLanguageEnglish, "en"}, {kLanguageChinese, "zh"}, {kLanguageJapanese, "ja"}};
    for (const auto& [languageId, tag] : languages) {
        const QString suffix = QStringLiteral("_") + QLatin1String(tag);
        // Only the texts change: the stored language stays as it was.
        SetCurrentLanguage(languageId);
        window.ApplyTexts();
        window.ShowHomeView();
        Save(window, folder, QStringLiteral("home") + suffix);
        MTabCtrl* tabs = window.Tabs();
        // Without a tab control no page shots are taken, but the dialogs still are.
        for (int i = 0; tabs != nullptr && i < tabs->GetItemCount(); ++i) {
            window.ShowPages(tabs->GetItemId(i));
            Save(window, folder, QStringLiteral("page%1_item%2").arg(i + 1).arg(tabs->GetItemId(i)) + suffix);
        }
        window.ShowHomeView();

        CUIMessageBox single(GetText(text_id::kStatusNoKeyboard),
                             GetText(text_id::kSectionCaption, text_id::kCaptionMainWindow),
                             kMessageBoxStyleOk, &window);
        SaveDialog(single, folder, QStringLiteral("dialog_message_ok") + suffix);
        CUIMessageBox twoButtons(GetText(text_id::kFactoryResetMessage), GetText(text_id::kFactoryResetTitle),
                                 kMessageBoxStyleOkCancel, &window);
        SaveDialog(twoButtons, folder, QStringLiteral("dialog_message_okcancel") + suffix);
        WaitDlg wait(&window);
        SaveDialog(wait, folder, QStringLiteral("dialog_wait") + suffix);
        UpdateTipDlg progress;
        // The update dialog is shown at 42 percent with the first flash phase's text so the shot
        // has something to show.
        progress.Update(42, GetText(text_id::kFlashPhaseFirst));
        SaveDialog(progress, folder, QStringLiteral("dialog_update") + suffix);
    }
    // The language in use before is restored and the texts re-read once every language is done.
    SetCurrentLanguage(original);
    window.ApplyTexts();
}

} // namespace

// Runs 200 milliseconds after the event loop picks up the timer, with the window as context. Model
// pictures are taken only when a model function was given, then the process exits with 0.
void ScheduleScreenshots(KeyboardDlg& window, const QString& folder, ShowModelFn showModel,
                         std::vector<std::pair<int, QString>> models)
{
    QTimer::singleShot(200, &window,
                       [&window, folder, showModel = std::move(showModel), models = std::move(models)] {
                           TakeAll(window, folder);
                           if (showModel)
                               TakeModelPictures(window, folder, showModel, models);
                           window.ExitProcess(0);
                       });
}

} // namespace kx
