// Which profile the application in front asks for: the user's rules (an application, optionally
// a window-title pattern, and the profile it gets), a default profile for every other
// application, and the switch that turns it all on or off.
#pragma once

#include "features/profiles/profile_list.h"

#include <QString>
#include <vector>

namespace kx {

// The application whose window has the focus, as the desktop names it.
struct ActiveApp
{
    // Wayland's app id, or the class part of X11's WM_CLASS ("firefox", "steam_app_730").
    QString appId;
    // X11's instance part of WM_CLASS (empty elsewhere); a rule may name either.
    QString instance;
    QString title;
    // The process, where the desktop tells it (0: unknown).
    long long pid = 0;
    bool operator==(const ActiveApp&) const = default;
};

struct AppRule
{
    // Compared without regard to case with the app id and the WM_CLASS instance.
    QString app;
    // A wildcard pattern ("*" any text, "?" one character) the whole window title must match, without regard
    // to case; empty: any title.
    QString titlePattern;
    // The profile's name as the profile boxes show it.
    QString profile;
    bool operator==(const AppRule&) const = default;
};

struct AppRules
{
    bool enabled = false;
    std::vector<AppRule> rules;
    // The profile for applications no rule names; empty: those leave the profile as it is.
    QString defaultProfile;
    bool operator==(const AppRules&) const = default;
};

bool RuleMatches(const AppRule& rule, const ActiveApp& app);

// A rule whose profile no longer exists (deleted or renamed): shown as broken and skipped.
bool RuleIsBroken(const AppRule& rule, const std::vector<ProfileItem>& profiles);

struct ProfileChoice
{
    // The profile to make active; 0: leave the profile as it is.
    int profileId = 0;
    // The rule that chose it; -1 for the default profile or no choice.
    int ruleIndex = -1;
};

// The first rule that matches the application and names an existing profile; otherwise the
// default profile when it exists; otherwise no choice. Ignores whether the rules are enabled.
ProfileChoice ChooseProfile(const AppRules& rules, const ActiveApp& app,
                            const std::vector<ProfileItem>& profiles);

// The id of the profile shown under that name; 0 when there is none.
int ProfileIdNamed(const std::vector<ProfileItem>& profiles, const QString& name);

} // namespace kx
