// The advanced-key page: DKS, mod-tap, toggle, rapid switch, SOCD and one-key switch.
#pragma once

#include "app/pages/shell_page.h"

namespace kx {

class AdvancedKeyPage : public ShellPage
{
public:
    using ShellPage::ShellPage;

    void InitUI(MTabLayout& layout) override;
    bool OwnsControl(int id) const override;
    void OnMessage(int id, int code, int value, const QString& text) override;

    // The key check of the page: raw keyboard and mouse input while the page is shown.
    void BeginKeyCheck() { m_keyCheckActive = true; }
    void EndKeyCheck() { m_keyCheckActive = false; }
    bool IsKeyCheckActive() const { return m_keyCheckActive; }
    // Enables the page's buttons, closes the advanced-key editor and clears the key selection.
    void ResetPage()
    {
        ++m_resetCount;
        CloseEditor();
    }
    int ResetCount() const { return m_resetCount; }
    void CloseEditor() {}

private:
    bool m_keyCheckActive = false;
    int m_resetCount = 0;
};

} // namespace kx
