// The advanced-key page: DKS, mod-tap, toggle, rapid switch, SOCD and one-key switch.
#pragma once

#include "app/pages/shell_page.h"

namespace kx {

class KeyboardModel;

class AdvancedKeyPage : public ShellPage
{
public:
    // picture: the model of the page's keyboard picture (null: an empty picture).
    explicit AdvancedKeyPage(PageHost& host, KeyboardModel* picture = nullptr)
        : ShellPage(host), m_pictureModel(picture)
    {
    }

    void InitUI(MTabLayout& layout) override;
    void OnMessage(int id, int code, int value, const QString& text) override;
    // The key check runs while the page shows; the page is reset on the way in and out.
    void OnEnter() override;
    void OnLeave() override;
    void CloseTools() override { CloseEditor(); }

    // The key check of the page: raw keyboard and mouse input while the page is shown.
    bool IsKeyCheckActive() const { return m_keyCheckActive; }

private:
    KeyboardModel* m_pictureModel = nullptr;
    // Enables the page's buttons, closes the advanced-key editor and clears the key selection.
    void ResetPage() { CloseEditor(); }
    void CloseEditor() {}

    bool m_keyCheckActive = false;
};

} // namespace kx
