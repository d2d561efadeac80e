// Passes the logic's view calls on to the attached custom-key panel and profile bar.
#include "app/pages/custom_key/deferred_page_views.h"

#include "app/pages/custom_key/custom_key_panel.h"

namespace kx {

void DeferredPageViews::OnKeysRefreshed()
{
    // The panel is updated first; the listener runs even while no panel is attached.
    if (m_panel != nullptr)
        m_panel->OnKeysRefreshed();
    if (m_keysRefreshed)
        m_keysRefreshed();
}

void DeferredPageViews::OnKeyLabelChanged(int keyCode)
{
    if (m_panel != nullptr)
        m_panel->OnKeyLabelChanged(keyCode);
}

void DeferredPageViews::SelectPreset(int index)
{
    if (m_panel != nullptr)
        m_panel->SelectPreset(index);
}

void DeferredPageViews::SelectLayer(int layer)
{
    if (m_panel != nullptr)
        m_panel->SelectLayer(layer);
}

void DeferredPageViews::ShowProfiles(const std::vector<ProfileItem>& items, int selectedIndex)
{
    if (m_profileBar != nullptr)
        m_profileBar->ShowProfiles(items, selectedIndex);
    // The profile-shown listener runs after the bar was updated, and also when no bar is attached.
    if (m_profileShown)
        m_profileShown();
}

void DeferredPageViews::SelectProfile(int index)
{
    if (m_profileBar != nullptr)
        m_profileBar->SelectProfile(index);
    if (m_profileShown)
        m_profileShown();
}

void DeferredPageViews::SetProfileText(int index, const QString& text)
{
    // No listener is told about text changes; only list and selection changes call m_profileShown.
    if (m_profileBar != nullptr)
        m_profileBar->SetProfileText(index, text);
}

void DeferredPageViews::ShowWaitDialog()
{
    if (m_profileBar != nullptr)
        m_profileBar->ShowWaitDialog();
}

void DeferredPageViews::ShowLastProfileRefused()
{
    if (m_profileBar != nullptr)
        m_profileBar->ShowLastProfileRefused();
}

} // namespace kx
