// The macro page: the macro list, recording and editing, macro files.
#include "app/pages/macro_page.h"

#include "app/keyboard_dlg.h"
#include "app/pages/custom_key/profile_row.h"
#include "app/ui/tab_controls.h"

namespace kx {

void MacroPage::InitUI(MTabLayout& layout)
{
    // The profile row, then the macro list and the event list, empty until the page's own
    // logic arrives.
    CreateProfileRow(Window(), layout, kOtherProfileRows[2]);
    Window().CreateControl(QStringLiteral("MListBox"), 0, QRect(0, 52, 360, 712), &layout);
    Window().CreateControl(QStringLiteral("CRecordList"), 0, QRect(380, 52, 1172, 712), &layout);
}

bool MacroPage::OwnsControl(int id) const
{
    return IdInRanges(id, {{218, 221}, {224, 262}});
}

void MacroPage::OnMessage(int, int, int, const QString&)
{
}

void MacroPage::RelabelDefaultNames(const QString&)
{
    // The macro list arrives with the page's own controls; nothing to relabel before that.
}

} // namespace kx
