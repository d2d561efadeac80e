// The advanced-key page: DKS, mod-tap, toggle, rapid switch, SOCD and one-key switch.
#include "app/pages/advanced_key_page.h"

#include "app/pages/page_picture.h"
#include "gui/profile_bar/profile_row.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/tab_controls.h"

namespace kx {

void AdvancedKeyPage::InitUI(MTabLayout& layout)
{
    // The profile row and the keyboard picture; the page's own controls arrive with its feature.
    CreateProfileRow(Host().Dialog(), layout, kOtherProfileRows[0]);
    CreatePagePicture(Host().Dialog(), layout, QRect(0, 52, 1552, 420), m_pictureModel);
}

void AdvancedKeyPage::OnMessage(int, int, int, const QString&)
{
}

void AdvancedKeyPage::OnEnter()
{
    m_keyCheckActive = true;
    ResetPage();
}

void AdvancedKeyPage::OnLeave()
{
    m_keyCheckActive = false;
    ResetPage();
}

} // namespace kx
