// The key assignment page: keys and layers, presets, its profile box and profile files.
#pragma once

#include "app/pages/shell_page.h"
#include "features/profile_files/profile_file_stores.h"

#include <functional>
#include <memory>
#include <optional>

namespace kx {

class CustomKeyPanel;
class DeferredPageViews;
class KeyboardModel;
class KeyProfileCore;

// The key logic the page shows, lent by the wiring: the page's panel takes over the views the
// logic reports through, and labels the picture model.
struct CustomKeyLogic
{
    KeyProfileCore* core = nullptr;
    DeferredPageViews* views = nullptr;
    KeyboardModel* picture = nullptr;
    // The tables the profile-file buttons read and write (none: no buttons).
    std::optional<ProfileFileStores> profileFiles;
    // After a profile was imported here: the macro page shows the file's macros too.
    std::function<void()> macrosImported;
};

class CustomKeyPage : public ShellPage
{
public:
    // Without logic (the shell alone) the page shows an empty keyboard picture.
    explicit CustomKeyPage(PageHost& host, CustomKeyLogic logic = {});
    ~CustomKeyPage() override;

    void InitUI(MTabLayout& layout) override;
    void OnMessage(int id, int code, int value, const QString& text) override;
    void ApplyTexts() override;

    // The page's controls; null while the page runs without the key logic.
    CustomKeyPanel* Panel() const { return m_panel.get(); }

private:
    CustomKeyLogic m_logic;
    std::unique_ptr<CustomKeyPanel> m_panel;
};

} // namespace kx
