// Where the program finds its shipped files and keeps its per-user data.
#include "platform/program_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace kx {

namespace {

// Guards g_programFolder for both ProgramFolder and SetProgramFolder.
QMutex g_folderMutex;
QString g_programFolder;

// Tries in order: the environment variable, the executable's folder if it holds config.xml, then
// ../share/kelvaronix if that holds config.xml. Otherwise it falls back to the executable's
// folder. A program in /usr/bin would find /usr/share/kelvaronix.
QString FindProgramFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("KELVARONIX_DATA_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    const QString besideProgram = QCoreApplication::applicationDirPath();
    if (QFileInfo::exists(besideProgram + QStringLiteral("/config.xml")))
        return besideProgram;
    const QString installed = QDir::cleanPath(besideProgram + QStringLiteral("/../share/kelvaronix"));
    if (QFileInfo::exists(installed + QStringLiteral("/config.xml")))
        return installed;
    return besideProgram;
}

} // namespace

QString ProgramFolder()
{
    QMutexLocker lock(&g_folderMutex);
    // An empty value means the folder is not yet known, so after SetProgramFolder("") the next
    // call searches again.
    if (g_programFolder.isEmpty())
        g_programFolder = FindProgramFolder();
    return g_programFolder;
}

void SetProgramFolder(const QString& folder)
{
    QMutexLocker lock(&g_folderMutex);
    g_programFolder = QDir::cleanPath(folder);
}

QString DataFolder(const QString& productName)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' + productName +
           QStringLiteral(" Files");
}

void PrepareDataFolder(const QString& dataFolder)
{
    QDir().mkpath(dataFolder + QStringLiteral("/db"));
    const QString scratch = dataFolder + QStringLiteral("/edit");
    // The scratch folder is wiped on every call, while db is only created if missing.
    QDir(scratch).removeRecursively();
    QDir().mkpath(scratch);
}

} // namespace kx
