// The lighting page: light modes, per-key colours and music lighting.
#pragma once

#include "app/pages/shell_page.h"

namespace kx {

class LightingPage : public ShellPage
{
public:
    using ShellPage::ShellPage;

    void InitUI(MTabLayout& layout) override;
    void OnMessage(int id, int code, int value, const QString& text) override;
};

} // namespace kx
