// What a page may ask of the window that shows it: its controls, the device worker's queue, the
// wait dialog, message boxes, the program's settings and a few shell actions. Pages know this
// interface only, never the main window itself.
#pragma once

#include "device/device_task.h"

#include <QString>

namespace kx {

class AppFollowing;
class AutostartEntry;
class MDialog;
class ProfileBar;
class UserSettings;
struct WindowConfig;

class PageHost
{
public:
    virtual ~PageHost() = default;

    // The window's controls: pages create theirs in their layout and find them by id.
    virtual MDialog& Dialog() = 0;
    // Adds a task to the device worker's queue; never waits.
    virtual void QueueTask(Task task) = 0;
    // The wait dialog; the worker closes it after the task that the page queues next.
    virtual void ShowWaitDialog() = 0;
    // A modal message box of the program's style; returns the button chosen.
    virtual int ShowMessage(const QString& text, const QString& title, int style) = 0;
    // The profile bar the pages share (its boxes sit on each page's profile row); null while
    // the window runs without the profile logic.
    virtual ProfileBar* SharedProfileBar() = 0;

    virtual UserSettings& Settings() = 0;
    virtual AutostartEntry& Autostart() = 0;
    virtual QString ProgramPath() const = 0;
    virtual const WindowConfig& Config() const = 0;
    // Opens an http(s) address with the desktop; anything else is refused.
    virtual void OpenWebAddress(const QString& url) = 0;
    // An update-check button: disabled, its task queued, enabled again after a short pause.
    virtual void OnUpdateCheckButton(int buttonId, int task) = 0;
    // Every text of the window and its pages again, after a language change.
    virtual void ApplyTexts() = 0;
    // Profiles that follow the application in front; null where the window runs without them.
    virtual AppFollowing* Following() { return nullptr; }
    // The application rules dialog (nothing without them).
    virtual void OpenAppRules() {}
};

} // namespace kx
