// The export and import buttons of the profile row.
#include "app/pages/custom_key/profile_file_buttons.h"

#include "features/profile_files/profile_file.h"
#include "features/profiles/key_profile_core.h"
#include "gui/dialogs/message_box.h"
#include "gui/widgets/button_controls.h"
#include "gui/widgets/m_dialog.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace kx {

namespace {

// Up and down arrows: the profile goes out to a file, or comes in from one.
constexpr char16_t kExportTitle[] = u"\u21E7";
constexpr char16_t kImportTitle[] = u"\u21E9";

// A file name made of the profile's name: characters no file name may hold become "_".
QString SuggestedFileName(const QString& profileName)
{
    QString name = profileName.trimmed();
    // Example: " My/Game:1 " is trimmed to "My/Game:1" and becomes "My_Game_1.xml". Characters
    // below 0x20 are replaced as well.
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    // An empty name gives "profile.xml"; a leading dot gives "profile.hidden.xml" for ".hidden",
    // so the result is never a bare extension or a dot file.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QLatin1String("profile"));
    return name + QLatin1String(".xml");
}

} // namespace

ProfileFileButtons::ProfileFileButtons(MDialog& dialog, ProfileFileStores store, KeyProfileCore& core, int exportId,
                                       int importId, ProfileFileHooks hooks)
    : m_dialog(dialog), m_store(store), m_core(core), m_exportId(exportId), m_importId(importId), m_hooks(std::move(hooks))
{
}

void ProfileFileButtons::SetButtons(MButton* exportButton, MButton* importButton)
{
    m_export = exportButton;
    m_import = importButton;
    // Either button may be null; each is styled and titled only when present.
    for (MButton* button : {m_export, m_import}) {
        if (button != nullptr)
            button->SetLook(MButton::Look::Outline);
    }
    if (m_export != nullptr)
        m_export->SetTitle(QString::fromUtf16(kExportTitle));
    if (m_import != nullptr)
        m_import->SetTitle(QString::fromUtf16(kImportTitle));
}

void ProfileFileButtons::ApplyTexts()
{
    if (m_export != nullptr)
        m_export->SetTooltip(GetText(text_id::kProfileExportTooltip));
    if (m_import != nullptr)
        m_import->SetTooltip(GetText(text_id::kProfileImportTooltip));
}

bool ProfileFileButtons::OnMessage(int id)
{
    // Returns true for its own ids even when the action was cancelled or failed, so the caller
    // stops looking.
    if (id == m_exportId) {
        ExportSelected();
        return true;
    }
    if (id == m_importId) {
        Import();
        return true;
    }
    return false;
}

void ProfileFileButtons::Tell(const QString& message, const QString& title)
{
    // A hook message box replaces the program's box; either way the message only has an OK button.
    if (m_hooks.messageBox)
        m_hooks.messageBox(message, title, kMessageBoxStyleOk);
    else
        ShowMessageBox(message, &m_dialog, title, kMessageBoxStyleOk);
}

bool ProfileFileButtons::ExportSelected()
{
    const ProfileSelection selected = m_core.list.Selected();
    // Without a selected profile with a positive id, no file dialog opens and nothing is written.
    if (selected.index < 0 || selected.id <= 0)
        return false;
    const std::vector<ProfileItem> items = m_core.list.Items();
    // When the selected index is outside the list, the name is empty and the suggestion falls back
    // to profile.xml.
    const QString shownName = static_cast<std::size_t>(selected.index) < items.size()
                                  ? items[static_cast<std::size_t>(selected.index)].displayName
                                  : QString();
    const QString suggested = QDir::home().filePath(SuggestedFileName(shownName));
    const QString path = m_hooks.chooseSaveFile
                             ? m_hooks.chooseSaveFile(suggested)
                             : QFileDialog::getSaveFileName(&m_dialog, GetText(text_id::kProfileExportTitle), suggested,
                                                            QStringLiteral("Profile (*.xml)"));
    // An empty path means the dialog was cancelled; no message is shown.
    if (path.isEmpty())
        return false;
    ProfileFileError error;
    if (SaveProfileFile(path, ProfileFileBytes(m_store, selected.id, shownName), &error))
        return true;
    // The message shows the path with the platform's separators and the save error's own text.
    Tell(GetText(text_id::kProfileCannotSave).arg(QDir::toNativeSeparators(path), error.value),
         GetText(text_id::kProfileExportTitle));
    return false;
}

int ProfileFileButtons::Import()
{
    const QString path = m_hooks.chooseOpenFile
                             ? m_hooks.chooseOpenFile()
                             : QFileDialog::getOpenFileName(&m_dialog, GetText(text_id::kProfileImportTitle), QString(),
                                                            QStringLiteral("Keyboard Key (*.xml)"));
    // Returns 0 whenever no profile was created: cancel, unreadable file or refused content.
    if (path.isEmpty())
        return 0;
    const QString title = GetText(text_id::kProfileImportTitle);
    const QString shownPath = QDir::toNativeSeparators(path);
    ProfileFileContent content;
    ProfileFileError error;
    const auto reason = [](const ProfileFileError& why) {
        return ProfileFileErrorText(why, [](int textId) { return GetText(textId); });
    };
    if (!ReadProfileFile(path, content, &error)) {
        Tell(GetText(text_id::kProfileCannotImport).arg(shownPath, reason(error)), title);
        return 0;
    }
    ProfileImportResult result;
    // The manager creates the profile and lets the lambda fill it from the file. result collects
    // what the write dropped or refused, and a non-positive id is explained from it.
    const int id = m_core.manager.NewProfileFilledBy(
        content.name, [&](int profile) { return WriteProfileContent(m_store, profile, content, &result); });
    if (id <= 0) {
        Tell(GetText(text_id::kProfileCannotImport).arg(shownPath, reason(ImportRefusal(result))), title);
        return 0;
    }
    // Success may still lose keys; dropped keys and keys without a target are reported in separate
    // messages, and both can appear.
    if (result.droppedKeys > 0)
        Tell(GetText(text_id::kProfileKeysDropped).arg(content.name, QString::number(result.droppedKeys)), title);
    if (result.keysWithoutTarget > 0)
        Tell(GetText(text_id::kProfileKeysWithoutTarget).arg(content.name, QString::number(result.keysWithoutTarget)),
             title);
    // The file's macros are in the list now, wherever the import was made.
    if (m_hooks.imported)
        m_hooks.imported();
    // The new profile's id, always positive here.
    return id;
}

} // namespace kx
