// The system settings page: the program's own settings (language, start with the session, start
// minimised, close behaviour) beside the device and update controls of the page.
#pragma once

#include "app/pages/shell_page.h"

#include <functional>

namespace kx {

class SettingsPage : public ShellPage
{
public:
    // resetStore: the program's side of a factory reset (the model's settings file made anew, its
    // layout loaded again); false when it could not be done. Without it the reset is not offered.
    // applyLightingSdk: runs the lighting SDK server as the stored settings now say; returns why
    // it cannot listen (empty when it can). Without it the server's switch is not offered.
    explicit SettingsPage(PageHost& host, std::function<bool()> resetStore = {},
                          std::function<QString()> applyLightingSdk = {})
        : ShellPage(host), m_resetStore(std::move(resetStore)), m_applyLightingSdk(std::move(applyLightingSdk))
    {
    }

    void InitUI(MTabLayout& layout) override;
    void OnMessage(int id, int code, int value, const QString& text) override;
    void ApplyTexts() override;
    // The switches may have been changed by the command-line tool meanwhile.
    void OnEnter() override { LoadState(); }

    // Sets the controls from the stored settings and the autostart entry.
    void LoadState();
    // The keyboard's firmware version on the firmware update button (empty: no keyboard).
    void SetFirmwareVersion(const QString& version);

private:
    void OnLanguageChosen(int index);
    void OnAutorunChanged(bool on);
    void OnStartMinimisedChanged(bool on);
    void OnCloseBehaviourChosen();
    // Profiles that follow the application in front: the switch and where the news comes from.
    void LoadFollowingState();
    void OnFollowAppsChanged(bool on);
    void OnLightingSdkSwitched(bool on);
    // After the user confirms: the program's settings, then the keyboard's factory reset
    // (task 12).
    void OnFactoryReset();

    std::function<bool()> m_resetStore;
    std::function<QString()> m_applyLightingSdk;
    QString m_firmwareVersion;
};

} // namespace kx
