// The macro page: the macro list, recording and editing, macro files.
#pragma once

#include "app/pages/shell_page.h"

namespace kx {

class MacroPage : public ShellPage
{
public:
    using ShellPage::ShellPage;

    void InitUI(MTabLayout& layout) override;
    bool OwnsControl(int id) const override;
    void OnMessage(int id, int code, int value, const QString& text) override;

    // Default macro names follow the language: their prefix becomes the given word.
    void RelabelDefaultNames(const QString& word);
};

} // namespace kx
