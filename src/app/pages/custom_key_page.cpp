// The key assignment page: the shell's side of the custom-key panel.
#include "app/pages/custom_key_page.h"

#include "app/pages/custom_key/custom_key_panel.h"
#include "app/pages/custom_key/deferred_page_views.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/tab_controls.h"

namespace kx {

// The logic struct is copied into the page, but its pointers stay lent from the wiring, and any of
// them may be null.
CustomKeyPage::CustomKeyPage(PageHost& host, CustomKeyLogic logic) : ShellPage(host), m_logic(logic)
{
}

CustomKeyPage::~CustomKeyPage()
{
    // Calls the logic posts after this are dropped instead of reaching a deleted panel.
    if (m_logic.views != nullptr)
        m_logic.views->Attach(nullptr);
}

void CustomKeyPage::InitUI(MTabLayout& layout)
{
    MDialog& dialog = Host().Dialog();
    // Without a core the page makes only a bare keyboard picture, 1552 wide like the lighting
    // page, and returns. m_panel then stays null, so OnMessage and ApplyTexts do nothing.
    if (m_logic.core == nullptr) {
        dialog.CreateControl(QStringLiteral("KeyboardCtrl"), 0, QRect(0, 0, 1552, 420), &layout);
        return;
    }
    CustomKeyPanelHooks hooks;
    hooks.showWaitDialog = [this] { Host().ShowWaitDialog(); };
    hooks.pictureModel = m_logic.picture;
    // Only when the wiring supplied the profile-file tables does the panel get stores for its
    // export and import buttons.
    if (m_logic.profileFiles)
        hooks.profileFileStores.emplace(*m_logic.profileFiles);
    hooks.profileFiles.imported = m_logic.macrosImported;
    m_panel = std::make_unique<CustomKeyPanel>(dialog, layout, *m_logic.core, std::move(hooks));
    m_panel->UISize();
    // The views are attached only after the panel is built and sized, so nothing is routed to it
    // before that.
    if (m_logic.views != nullptr)
        m_logic.views->Attach(m_panel.get());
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
