// Where the program finds its shipped files and keeps its per-user data.
#pragma once

#include <QString>

namespace kx {

// The folder holding "config.xml", "language/", "layouts/", "profile/" and "skins/": beside the
// executable when the build tree runs, else the installed share folder. Ends without a slash.
QString ProgramFolder();
// Overrides the program folder (tests, and the environment variable KELVARONIX_DATA_DIR).
void SetProgramFolder(const QString& folder);

// "<user's local data folder>/<product name> Files".
QString DataFolder(const QString& productName);

// Creates dataFolder/db (kept) and empties dataFolder/edit (recreated empty). Failures are
// ignored, as the program can run without them.
void PrepareDataFolder(const QString& dataFolder);

} // namespace kx
