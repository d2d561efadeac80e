// The macro page: the macro list, recording and editing, macro files.
#include "app/pages/macro_page.h"

#include "gui/profile_bar/profile_row.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/tab_controls.h"

namespace kx {

void MacroPage::InitUI(MTabLayout& layout)
{
    // The profile row, then the macro list and the event list, empty until the page's own
    // logic arrives.
    CreateProfileRow(Host().Dialog(), layout, kOtherProfileRows[2]);
    Host().Dialog().CreateControl(QStringLiteral("MListBox"), 0, QRect(0, 52, 360, 712), &layout);
    Host().Dialog().CreateControl(QStringLiteral("CRecordList"), 0, QRect(380, 52, 1172, 712), &layout);
}

void MacroPage::OnMessage(int, int, int, const QString&)
{
}

void MacroPage::ApplyTexts()
{
    // Default macro names take the language's word once the macro list arrives with the page's
    // own controls; nothing to relabel before that.
}

} // namespace kx
