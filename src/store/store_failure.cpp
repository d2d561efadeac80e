// Why the settings file cannot keep the user's settings, in terms the window can show.
#include "store/store_failure.h"

#include <sqlite3.h>

namespace kx {

StoreProblem ClassifyStoreResult(int resultCode, const QString& message)
{
    // Extended result codes carry the primary code in their low byte. For example,
    // SQLITE_READONLY_DBMOVED is 1032, and 1032 & 0xFF is 8, which is SQLITE_READONLY, so it maps
    // to ReadOnly.
    switch (resultCode & 0xFF) {
    // ROW and DONE are normal outcomes of a step, not failures.
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return StoreProblem::None;
    case SQLITE_NOTADB:
        return StoreProblem::NotADatabase;
    case SQLITE_CORRUPT:
        return StoreProblem::Damaged;
    case SQLITE_READONLY:
        return StoreProblem::ReadOnly;
    case SQLITE_FULL:
        return StoreProblem::DiskFull;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return StoreProblem::CannotOpen;
    // SQLITE_ERROR is the generic code, so only the library's English message tells a gap in the
    // schema apart from other SQL errors.
    case SQLITE_ERROR:
        // For example, "no such table: t_light_data" gives MissingTable, while "near x: syntax
        // error" falls through to WriteFailed.
        if (message.contains(QStringLiteral("no such table")) ||
            message.contains(QStringLiteral("no such column")) ||
            message.contains(QStringLiteral("has no column")))
            return StoreProblem::MissingTable;
        return StoreProblem::WriteFailed;
    // Every other code, such as SQLITE_BUSY or an I/O error, counts as a refused write.
    default:
        return StoreProblem::WriteFailed;
    }
}

// The ids follow kTextSettingsCannotBeSaved (2001) in the language file, one id for each problem,
// and None has no text.
int StoreProblemTextId(StoreProblem problem)
{
    switch (problem) {
    case StoreProblem::None:
        return 0;
    case StoreProblem::CannotOpen:
        return 2002;
    case StoreProblem::NotADatabase:
        return 2003;
    case StoreProblem::Damaged:
        return 2004;
    case StoreProblem::ReadOnly:
        return 2005;
    case StoreProblem::MissingTable:
        return 2006;
    case StoreProblem::DiskFull:
        return 2007;
    case StoreProblem::WriteFailed:
        return 2008;
    }
    // This is reached only for a value outside the enumerators, such as an integer cast to
    // StoreProblem.
    return 0;
}

QString StoreProblemText(StoreProblem problem)
{
    switch (problem) {
    case StoreProblem::None:
        return {};
    case StoreProblem::CannotOpen:
        return QStringLiteral("the file cannot be opened or created");
    case StoreProblem::NotADatabase:
        return QStringLiteral("the file is not a settings file of this program");
    case StoreProblem::Damaged:
        return QStringLiteral("the file is damaged");
    case StoreProblem::ReadOnly:
        return QStringLiteral("the file is read-only");
    case StoreProblem::MissingTable:
        return QStringLiteral("the file is incomplete");
    case StoreProblem::DiskFull:
        return QStringLiteral("the disk is full");
    case StoreProblem::WriteFailed:
        return QStringLiteral("the file refused the change");
    }
    return {};
}

// Only the three problems that lie in the file's contents return true.
bool SettingAsideCanMend(StoreProblem problem)
{
    switch (problem) {
    case StoreProblem::NotADatabase:
    case StoreProblem::Damaged:
    case StoreProblem::MissingTable:
        return true;
    case StoreProblem::None:
    case StoreProblem::CannotOpen:
    case StoreProblem::ReadOnly:
    case StoreProblem::DiskFull:
    case StoreProblem::WriteFailed:
        return false;
    }
    return false;
}

} // namespace kx
