// The lighting page: light modes, per-key colours and music lighting.
#include "app/pages/lighting_page.h"

#include "app/pages/page_picture.h"
#include "gui/profile_bar/profile_row.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/tab_controls.h"

namespace kx {

void LightingPage::InitUI(MTabLayout& layout)
{
    // The profile row and the keyboard picture; the page's own controls arrive with its feature.
    CreateProfileRow(Host().Dialog(), layout, kOtherProfileRows[1]);
    CreatePagePicture(Host().Dialog(), layout, QRect(0, 52, 1552, 420), m_pictureModel);
}

void LightingPage::OnMessage(int, int, int, const QString&)
{
}

} // namespace kx
