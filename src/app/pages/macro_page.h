// The macro page: the macro list, recording and editing, macro files.
#pragma once

#include "app/pages/shell_page.h"

namespace kx {

class MacroPage : public ShellPage
{
public:
    using ShellPage::ShellPage;

    void InitUI(MTabLayout& layout) override;
    void OnMessage(int id, int code, int value, const QString& text) override;

    // Default macro names follow the language.
    void ApplyTexts() override;
};

} // namespace kx
