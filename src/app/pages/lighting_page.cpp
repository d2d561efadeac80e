// The lighting page: light modes, per-key colours and music lighting.
#include "app/pages/lighting_page.h"

#include "app/keyboard_dlg.h"
#include "app/pages/custom_key/profile_row.h"
#include "app/ui/tab_controls.h"

namespace kx {

void LightingPage::InitUI(MTabLayout& layout)
{
    // The profile row, and the keyboard picture until the page's own controls arrive.
    CreateProfileRow(Window(), layout, kOtherProfileRows[1]);
    Window().CreateControl(QStringLiteral("KeyboardCtrl"), 0, QRect(0, 52, 1552, 420), &layout);
}

bool LightingPage::OwnsControl(int id) const
{
    return IdInRanges(id, {{136, 136},
                           {139, 140},
                           {142, 145},
                           {148, 149},
                           {152, 152},
                           {154, 154},
                           {156, 160},
                           {165, 165},
                           {169, 203},
                           {205, 211}});
}

void LightingPage::OnMessage(int, int, int, const QString&)
{
}

} // namespace kx
