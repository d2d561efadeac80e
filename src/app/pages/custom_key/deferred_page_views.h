// The views the key and profile logic is built with before the custom-key page and the profile bar
// exist: they pass every call on to the panel or the bar once attached and drop them before.
#pragma once

#include "features/keys/key_page_views.h"
#include "features/profiles/profile_views.h"

#include <functional>

namespace kx {

class CustomKeyPanel;

class DeferredPageViews final : public KeyPageViews, public ProfileViews
{
public:
    // The panel that shows from now on (null: nobody, e.g. while the window is torn down).
    void Attach(CustomKeyPanel* panel) { m_panel = panel; }
    CustomKeyPanel* Panel() const { return m_panel; }
    // The profile bar that shows the profile list from now on (null: nobody).
    void AttachProfileBar(ProfileViews* bar) { m_profileBar = bar; }
    // Told after every refresh of the key pictures as well (the advanced-key page's list).
    void SetKeysRefreshedListener(std::function<void()> listener) { m_keysRefreshed = std::move(listener); }
    // Told after the profile boxes were given a list or a selection (any thread).
    void SetProfileShownListener(std::function<void()> listener) { m_profileShown = std::move(listener); }

    void OnKeysRefreshed() override;
    void OnKeyLabelChanged(int keyCode) override;
    void SelectPreset(int index) override;
    void SelectLayer(int layer) override;

    void ShowProfiles(const std::vector<ProfileItem>& items, int selectedIndex) override;
    void SelectProfile(int index) override;
    void SetProfileText(int index, const QString& text) override;
    void ShowWaitDialog() override;
    void ShowLastProfileRefused() override;

private:
    CustomKeyPanel* m_panel = nullptr;
    ProfileViews* m_profileBar = nullptr;
    std::function<void()> m_keysRefreshed;
    std::function<void()> m_profileShown;
};

} // namespace kx
