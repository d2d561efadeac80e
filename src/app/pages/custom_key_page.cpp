// The key assignment page: the shell's side of the custom-key panel.
#include "app/pages/custom_key_page.h"

#include "app/keyboard_dlg.h"
#include "app/pages/custom_key/custom_key_panel.h"
#include "app/pages/custom_key/deferred_page_views.h"
#include "app/pages/custom_key/profile_row.h"
#include "app/ui/combo_controls.h"
#include "app/ui/tab_controls.h"

namespace kx {

CustomKeyPage::CustomKeyPage(KeyboardDlg& window) : ShellPage(window)
{
}

CustomKeyPage::~CustomKeyPage()
{
    // Calls the logic posts after this are dropped instead of reaching a deleted panel.
    if (DeferredPageViews* views = Window().GetKeyLogic().views)
        views->Attach(nullptr);
}

void CustomKeyPage::InitUI(MTabLayout& layout)
{
    const KeyboardDlg::KeyLogic& logic = Window().GetKeyLogic();
    if (logic.core == nullptr) {
        // Without the key logic (tests of the shell alone) the page shows an empty picture.
        Window().CreateControl(QStringLiteral("KeyboardCtrl"), 0, QRect(0, 0, 1552, 420), &layout);
        return;
    }
    CustomKeyPanelHooks hooks;
    hooks.showWaitDialog = [this] { Window().OpenWaitDlg(); };
    hooks.pictureModel = logic.picture;
    m_panel = std::make_unique<CustomKeyPanel>(Window(), layout, *logic.core, std::move(hooks));
    m_panel->UISize();
    if (logic.views != nullptr)
        logic.views->Attach(m_panel.get());
}

void CustomKeyPage::AdoptOtherProfileBoxes()
{
    if (m_panel == nullptr)
        return;
    for (const ProfileRowIds& row : kOtherProfileRows) {
        if (auto* box = Window().GetControlAs<MComboBox>(row.box))
            m_panel->AddProfileBox(box, row.box, Window().GetControl(row.moreButton));
    }
}

bool CustomKeyPage::OwnsControl(int id) const
{
    if (m_panel != nullptr && m_panel->OwnsControl(id))
        return true;
    return IdInRanges(
        id, {{85, 85}, {86, 90}, {91, 93}, {95, 97}, {102, 102}, {106, 108}, {111, 111}, {120, 120}});
}

void CustomKeyPage::OnMessage(int id, int code, int value, const QString& text)
{
    if (m_panel != nullptr)
        m_panel->OnMessage(id, code, value, text);
}

void CustomKeyPage::ApplyTexts()
{
    if (m_panel != nullptr)
        m_panel->ApplyTexts();
}

} // namespace kx
