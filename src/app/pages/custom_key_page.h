// The key assignment page: keys and layers, presets, its profile box and profile files.
#pragma once

#include "app/pages/shell_page.h"

#include <memory>

namespace kx {

class CustomKeyPanel;

class CustomKeyPage : public ShellPage
{
public:
    explicit CustomKeyPage(KeyboardDlg& window);
    ~CustomKeyPage() override;

    void InitUI(MTabLayout& layout) override;
    bool OwnsControl(int id) const override;
    void OnMessage(int id, int code, int value, const QString& text) override;
    void ApplyTexts() override;

    // Hands the other pages' profile boxes to the panel, so all five stay in step (after every
    // page has created its controls).
    void AdoptOtherProfileBoxes();

    // The page's controls; null while the window runs without the key logic.
    CustomKeyPanel* Panel() const { return m_panel.get(); }

private:
    std::unique_ptr<CustomKeyPanel> m_panel;
};

} // namespace kx
