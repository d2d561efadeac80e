// Why the settings file cannot keep the user's settings, in terms the window can show.
#pragma once

#include <QString>

namespace kx {

// Language text shown once when settings cannot be saved; "%1" is the file, "%2" the reason,
// which is itself the language text StoreProblemTextId names.
inline constexpr int kTextSettingsCannotBeSaved = 2001;

enum class StoreProblem
{
    None,
    CannotOpen,   // the file or its folder cannot be opened or created
    NotADatabase, // the file is not a settings database
    Damaged,      // the file is damaged (truncated, overwritten)
    ReadOnly,     // the file refuses writes
    MissingTable, // the file lacks part of the settings
    DiskFull,     // the disk has no room left
    WriteFailed,  // any other refusal
};

struct StoreFailure
{
    StoreProblem problem = StoreProblem::None;
    QString path;   // the settings file
    QString detail; // the database library's own words, for diagnostics
};

// Maps a SQLite result code (and its message, which tells a missing table apart) to a problem.
StoreProblem ClassifyStoreResult(int resultCode, const QString& message);
// The language text that gives the reason in plain words (0 for None).
int StoreProblemTextId(StoreProblem problem);
// The same reason in English, for diagnostics and where no language file is loaded.
QString StoreProblemText(StoreProblem problem);
// True when the file itself is bad (not a database, damaged, incomplete), so that putting it aside
// and starting a fresh file mends it; a read-only file, a full disk or a folder that cannot be
// opened would refuse a fresh file just the same.
bool SettingAsideCanMend(StoreProblem problem);

} // namespace kx
