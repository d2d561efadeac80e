// The system settings page: the program's own settings (language, start with the session, start
// minimised, close behaviour) beside the device and update controls of the page.
#pragma once

#include "app/pages/shell_page.h"

namespace kx {

class SettingsPage : public ShellPage
{
public:
    using ShellPage::ShellPage;

    void InitUI(MTabLayout& layout) override;
    void OnMessage(int id, int code, int value, const QString& text) override;
    void ApplyTexts() override;

    // Sets the controls from the stored settings and the autostart entry.
    void LoadState();

private:
    void OnLanguageChosen(int index);
    void OnAutorunChanged(bool on);
    void OnStartMinimisedChanged(bool on);
    void OnCloseBehaviourChosen();
};

} // namespace kx
