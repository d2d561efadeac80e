// The lighting page: light modes, per-key colours and music lighting.
#include "app/pages/lighting_page.h"

#include "gui/profile_bar/profile_row.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/tab_controls.h"

namespace kx {

void LightingPage::InitUI(MTabLayout& layout)
{
    // The profile row, and the keyboard picture until the page's own controls arrive.
    CreateProfileRow(Host().Dialog(), layout, kOtherProfileRows[1]);
    Host().Dialog().CreateControl(QStringLiteral("KeyboardCtrl"), 0, QRect(0, 52, 1552, 420), &layout);
}

void LightingPage::OnMessage(int, int, int, const QString&)
{
}

} // namespace kx
