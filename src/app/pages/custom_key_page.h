// The key assignment page: keys and layers, presets, its profile box and profile files.
#pragma once

#include "app/pages/shell_page.h"

namespace kx {

class CustomKeyPage : public ShellPage
{
public:
    using ShellPage::ShellPage;

    void InitUI(MTabLayout& layout) override;
    bool OwnsControl(int id) const override;
    void OnMessage(int id, int code, int value, const QString& text) override;
};

} // namespace kx
