// The macro page's list commands: a new macro, delete, paste, import and export of macro files,
// rename.
#include "app/pages/macro/macro_page.h"

#include "features/macros/macros_logic.h"
#include "gui/dialogs/message_box.h"
#include "gui/widgets/list_controls.h"
#include "gui/widgets/m_dialog.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <algorithm>

namespace kx {

void MacroPage::NewMacro()
{
    if (m_logic == nullptr || m_list == nullptr)
        return;
    // The list's current count goes to the book's Create along with the new-macro prefix;
    // ListNewMacro returns -1 when nothing was made, and any reason has already been shown.
    const int index = ListNewMacro(m_logic->book.Create(GetText(text_id::kNewMacroPrefix), m_list->GetCount()));
    if (index < 0)
        return;
    m_list->SetCurSel(index);
    ShowMacro(index);
    EnableEditing(true);
}

void MacroPage::DeleteMacro()
{
    // The row is read before the book deletes the macro, because the list row is removed only
    // after the book reports the delete done.
    const int index = m_list != nullptr ? m_list->GetCurSel() : -1;
    const int id = SelectedMacroId();
    if (m_logic == nullptr || id <= 0 || !m_logic->book.Delete(id).done)
        return;
    m_list->DeleteString(index);
    // The event list is emptied at once; a later ShowMacro fills it again when a macro stays
    // selected.
    m_rows.clear();
    ShowRows();
    if (m_list->GetCount() == 0) {
        EnableEditing(false);
        return;
    }
    // The row above gets the selection: deleting row 3 selects row 2, and deleting row 0 selects
    // the new row 0.
    const int next = std::max(0, index - 1);
    m_list->SetCurSel(next);
    ShowMacro(next);
}

void MacroPage::Paste()
{
    if (m_logic == nullptr || m_copiedId <= 0)
        return;
    ListNewMacro(m_logic->book.Paste(m_copiedId, ListedNames()));
}

// The name is read back from the book by id, and the new row carries that id so SelectedMacroId
// finds it.
int MacroPage::ListNewMacro(const MacroChange& change)
{
    if (!change.done) {
        if (!change.message.isEmpty())
            Host().ShowMessage(change.message, GetText(text_id::kMacroSaveTitle), kMessageBoxStyleOk);
        return -1;
    }
    MacroRecord macro;
    m_logic->book.Get(change.macroId, macro);
    const int index = m_list->AddString(macro.name, change.macroId);
    // The editable flag lets Rename edit the row in place.
    m_list->item(index)->setFlags(m_list->item(index)->flags() | Qt::ItemIsEditable);
    return index;
}

void MacroPage::Import()
{
    if (m_logic == nullptr || !m_chooseFile)
        return;
    const QString path = m_chooseFile(false);
    if (path.isEmpty())
        return;
    // Import adds its row itself instead of through ListNewMacro, so a failure shows under the
    // import title and, when the book gives no reason, the unreadable-file message.
    const MacroChange change = m_logic->book.Import(path);
    if (!change.done) {
        Host().ShowMessage(change.message.isEmpty() ? MacroFileProblemMessage(MacroFileProblem::Unreadable)
                                                    : change.message,
                           GetText(text_id::kMacroImportTitle), kMessageBoxStyleOk);
        return;
    }
    MacroRecord macro;
    m_logic->book.Get(change.macroId, macro);
    const int index = m_list->AddString(macro.name, change.macroId);
    m_list->item(index)->setFlags(m_list->item(index)->flags() | Qt::ItemIsEditable);
}

void MacroPage::Export()
{
    const int id = SelectedMacroId();
    // With no macro selected the user is told before any file is asked for.
    if (id <= 0) {
        Host().ShowMessage(GetText(text_id::kExportNoMacroMessage), GetText(text_id::kExportNoMacroCaption),
                           kMessageBoxStyleOk);
        return;
    }
    if (m_logic == nullptr || !m_chooseFile)
        return;
    const QString path = m_chooseFile(true);
    if (!path.isEmpty())
        m_logic->book.Export(id, path);
}

void MacroPage::Rename()
{
    if (m_list == nullptr || m_list->GetCurSel() < 0)
        return;
    // Editing works only because rows are added with the editable flag.
    m_list->editItem(m_list->item(m_list->GetCurSel()));
}

} // namespace kx
