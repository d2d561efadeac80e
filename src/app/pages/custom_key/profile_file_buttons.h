// The export and import buttons beside a page's profile box: the selected profile to a profile
// file, a profile file to a new profile. The file work is the profile-file logic's; this is the
// buttons, the file dialogs and the messages.
#pragma once

#include "features/profile_files/profile_file_stores.h"

#include <QString>
#include <functional>

class QWidget;

namespace kx {

class KeyProfileCore;
class MButton;
class MDialog;

// What the buttons ask of the window around them.
struct ProfileFileHooks
{
    // The file to write; empty when cancelled. Unset: the save dialog.
    std::function<QString(const QString& suggestedPath)> chooseSaveFile;
    // The file to read; empty when cancelled. Unset: the open dialog.
    std::function<QString()> chooseOpenFile;
    // A message box; unset: the program's message box over the window.
    std::function<int(const QString& message, const QString& title, int style)> messageBox;
    // After a profile came from a file (its macros joined the model's list).
    std::function<void()> imported;
};

class ProfileFileButtons
{
public:
    ProfileFileButtons(MDialog& dialog, ProfileFileStores store, KeyProfileCore& core, int exportId, int importId,
                       ProfileFileHooks hooks = {});

    // The two buttons, made by the page; either may be null.
    void SetButtons(MButton* exportButton, MButton* importButton);
    MButton* ExportButton() const { return m_export; }
    MButton* ImportButton() const { return m_import; }
    bool Owns(int id) const { return id == m_exportId || id == m_importId; }
    // A click on one of the buttons; false for any other id.
    bool OnMessage(int id);
    void ApplyTexts();

    // The selected profile to a file the user picks. True when a file was written.
    bool ExportSelected();
    // A new profile from a file the user picks. Returns its id, 0 when nothing was imported.
    int Import();

private:
    void Tell(const QString& message, const QString& title);

    MDialog& m_dialog;
    ProfileFileStores m_store;
    KeyProfileCore& m_core;
    int m_exportId;
    int m_importId;
    ProfileFileHooks m_hooks;
    MButton* m_export = nullptr;
    MButton* m_import = nullptr;
};

} // namespace kx
