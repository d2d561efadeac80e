// What the key-assignment and profile logic shows, until the custom-key page shows it itself:
// the wait dialog and the refusal to delete the last profile; the rest has nothing to draw.
#pragma once

#include "keys/key_page_views.h"
#include "profiles/profile_views.h"

namespace kx {

class KeyboardDlg;

class WindowProfileViews final : public ProfileViews
{
public:
    explicit WindowProfileViews(KeyboardDlg& window) : m_window(window) {}

    void ShowProfiles(const std::vector<ProfileItem>&, int) override {}
    void SelectProfile(int) override {}
    void SetProfileText(int, const QString&) override {}
    void ShowWaitDialog() override;
    void ShowLastProfileRefused() override;

private:
    KeyboardDlg& m_window;
};

class QuietKeyPageViews final : public KeyPageViews
{
public:
    void OnKeysRefreshed() override {}
    void OnKeyLabelChanged(int) override {}
    void SelectPreset(int) override {}
    void SelectLayer(int) override {}
};

} // namespace kx
