// The lighting page: light modes, per-key colours and music lighting.
#pragma once

#include "app/pages/shell_page.h"

namespace kx {

class LightingPage : public ShellPage
{
public:
    using ShellPage::ShellPage;

    void InitUI(MTabLayout& layout) override;
    bool OwnsControl(int id) const override;
    void OnMessage(int id, int code, int value, const QString& text) override;

    // Sends the current light mode again when the page is entered.
    void ReapplyLightMode() { ++m_reapplyCount; }
    int ReapplyCount() const { return m_reapplyCount; }

private:
    int m_reapplyCount = 0;
};

} // namespace kx
