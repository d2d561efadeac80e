// The advanced-key page: DKS, mod-tap, toggle, rapid switch, SOCD and one-key switch.
#include "app/pages/advanced_key/advanced_key_page.h"

#include "app/pages/custom_key/custom_key_panel.h"
#include "app/pages/custom_key/deferred_page_views.h"
#include "app/pages/page_picture.h"
#include "gui/keyboard/key_layer_ctrl.h"
#include "gui/profile_bar/profile_row.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/tab_controls.h"

namespace kx {

AdvancedKeyPage::AdvancedKeyPage(PageHost& host, KeyboardModel* picture, AdvancedKeyLogic logic,
                                 DeferredPageViews* keyViews)
    : ShellPage(host), m_pictureModel(picture), m_logic(std::move(logic)), m_keyViews(keyViews)
{
    // A logic bundle without its own picture uses the page's picture model, so the panel draws the
    // same keyboard.
    if (m_logic.picture == nullptr)
        m_logic.picture = picture;
}

AdvancedKeyPage::~AdvancedKeyPage()
{
    m_keyCheck.reset(); // before the list it fills
    // The listener captures this, so it is cleared here; otherwise the shared views could call
    // back into a destroyed page.
    if (m_keyViews != nullptr)
        m_keyViews->SetKeysRefreshedListener(nullptr);
}

void AdvancedKeyPage::InitUI(MTabLayout& layout)
{
    CreateProfileRow(Host().Dialog(), layout, kOtherProfileRows[0]);
    // The panel dereferences the store, keys and flags, so if any is missing the page shows only a
    // picture in a fixed rectangle and creates no key check. KeyCheck() then returns null.
    if (!m_logic.store || m_logic.keys == nullptr || m_logic.flags == nullptr) {
        CreatePagePicture(Host().Dialog(), layout, QRect(0, 52, 1552, 420), m_pictureModel);
        return;
    }
    AdvancedKeyPanelHooks hooks;
    hooks.queueTask = [this](Task task) { Host().QueueTask(std::move(task)); };
    hooks.messageBox = [this](const QString& message, const QString& title, int style) {
        return Host().ShowMessage(message, title, style);
    };
    m_panel = std::make_unique<AdvancedKeyPanel>(Host().Dialog(), layout, m_logic, std::move(hooks));
    m_keyCheck = std::make_unique<KeyCheckInput>(m_panel->HeldKeys());
    if (m_keyViews != nullptr)
        m_keyViews->SetKeysRefreshedListener([this] {
            if (m_panel != nullptr)
                m_panel->RebuildList();
        });
}

void AdvancedKeyPage::OnPagesBuilt()
{
    // Both layer selectors show the current layer whichever page changed it, once the custom-key
    // page is there too.
    if (m_panel == nullptr || m_keyViews == nullptr || m_keyViews->Panel() == nullptr || m_joinedKeyPanel)
        return;
    m_keyViews->Panel()->AddLayerSelector(m_panel->LayerSelector());
    m_joinedKeyPanel = true;
}

void AdvancedKeyPage::OnMessage(int id, int code, int value, const QString& text)
{
    if (m_panel != nullptr)
        m_panel->OnMessage(id, code, value, text);
}

void AdvancedKeyPage::ApplyTexts()
{
    if (m_panel != nullptr)
        m_panel->ApplyTexts();
}

void AdvancedKeyPage::OnEnter()
{
    if (m_keyCheck != nullptr)
        m_keyCheck->Listen(true);
    // On entry the page starts listening, closes any editor, and then rebuilds the list so it
    // shows records changed while another page was open.
    ResetPage();
    if (m_panel != nullptr)
        m_panel->RebuildList();
}

void AdvancedKeyPage::OnLeave()
{
    if (m_keyCheck != nullptr)
        m_keyCheck->Listen(false);
    ResetPage();
}

void AdvancedKeyPage::ResetPage()
{
    if (m_panel != nullptr)
        m_panel->ResetPage();
}

} // namespace kx
