// The advanced-key page: DKS, mod-tap, toggle, rapid switch, SOCD and one-key switch.
#pragma once

#include "app/pages/advanced_key/advanced_key_panel.h"
#include "app/pages/advanced_key/key_check_input.h"
#include "app/pages/shell_page.h"

#include <memory>

namespace kx {

class DeferredPageViews;
class KeyCheckInput;
class KeyboardModel;

class AdvancedKeyPage : public ShellPage
{
public:
    // picture: the model of the page's keyboard picture (null: an empty picture). Without logic
    // the page shows the picture only.
    explicit AdvancedKeyPage(PageHost& host, KeyboardModel* picture = nullptr, AdvancedKeyLogic logic = {},
                             DeferredPageViews* keyViews = nullptr);
    ~AdvancedKeyPage() override;

    void InitUI(MTabLayout& layout) override;
    void OnPagesBuilt() override;
    void OnMessage(int id, int code, int value, const QString& text) override;
    void ApplyTexts() override;
    // The key check runs while the page shows; the page is reset on the way in and out.
    void OnEnter() override;
    void OnLeave() override;
    void CloseTools() override { ResetPage(); }

    // The key check of the page: the keys held now, listed while the page is shown.
    bool IsKeyCheckActive() const { return m_keyCheck != nullptr && m_keyCheck->IsListening(); }
    KeyCheckInput* KeyCheck() const { return m_keyCheck.get(); }
    AdvancedKeyPanel* Panel() const { return m_panel.get(); }

private:
    // Enables the page's buttons, closes the advanced-key editor and clears the key selection.
    void ResetPage();

    KeyboardModel* m_pictureModel = nullptr;
    AdvancedKeyLogic m_logic;
    DeferredPageViews* m_keyViews = nullptr;
    std::unique_ptr<AdvancedKeyPanel> m_panel;
    std::unique_ptr<KeyCheckInput> m_keyCheck;
    // The custom-key page's layer selector follows this page's too (once both are built).
    bool m_joinedKeyPanel = false;
};

} // namespace kx
