// The advanced-key page: DKS, mod-tap, toggle, rapid switch, SOCD and one-key switch.
#include "app/pages/advanced_key_page.h"

#include "app/keyboard_dlg.h"
#include "app/pages/custom_key/profile_row.h"
#include "app/ui/tab_controls.h"

namespace kx {

void AdvancedKeyPage::InitUI(MTabLayout& layout)
{
    // The profile row, and the keyboard picture until the page's own controls arrive.
    CreateProfileRow(Window(), layout, kOtherProfileRows[0]);
    Window().CreateControl(QStringLiteral("KeyboardCtrl"), 0, QRect(0, 52, 1552, 420), &layout);
}

bool AdvancedKeyPage::OwnsControl(int id) const
{
    return IdInRanges(id, {{105, 105}, {109, 110}, {121, 126}});
}

void AdvancedKeyPage::OnMessage(int, int, int, const QString&)
{
}

} // namespace kx
