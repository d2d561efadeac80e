// The wait dialog and the last-profile message shown on the main window.
#include "app/wiring/window_page_views.h"

#include "app/core/language_texts.h"
#include "app/core/text_ids.h"
#include "app/keyboard_dlg.h"
#include "dialogs/message_box.h"

namespace kx {

void WindowProfileViews::ShowWaitDialog()
{
    m_window.OpenWaitDlg();
}

void WindowProfileViews::ShowLastProfileRefused()
{
    ShowMessageBox(GetText(text_id::kDeleteLastProfileMessage), &m_window,
                   GetText(text_id::kDeleteLastProfileTitle), kMessageBoxStyleOk);
}

} // namespace kx
