// The rules kept in a file of their own in the user's configuration folder, as JSON:
//   {"version": 1, "enabled": true, "default": "Profile 1",
//    "rules": [{"app": "steam_app_730", "title": "", "profile": "Game"}]}
// The window and the command-line tool both edit it; the window follows its changes.
#pragma once

#include "features/app_profiles/app_rules.h"

#include <QString>

namespace kx {

// "<user configuration folder>/kelvaronix/app-profiles.json" (XDG_CONFIG_HOME is honoured).
QString DefaultAppRulesPath();

struct AppRulesRead
{
    AppRules rules;
    // Empty when the file was read or is not there yet (no rules, off); otherwise why it could
    // not be read, and the rules are the empty set.
    QString error;
};

AppRulesRead ReadAppRules(const QString& path);

// Writes the whole file at once (a failed write leaves the old file as it was). A file that
// could not be read is kept aside as "<file>.unreadable" first, so nothing the user wrote is
// lost. False with why when it could not be written.
bool WriteAppRules(const QString& path, const AppRules& rules, QString* why = nullptr);

} // namespace kx
