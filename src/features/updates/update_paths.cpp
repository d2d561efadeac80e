// Update server addresses and update folder names.
#include "features/updates/update_paths.h"

namespace kx {

namespace {

// Adds a slash only when it is missing, so "srv" and "srv/" both give "srv/", and what is appended
// after it never doubles the slash.
QString WithSlash(const QString& url)
{
    return url.endsWith(QLatin1Char('/')) ? url : url + QLatin1Char('/');
}

} // namespace

QString SoftwareBase(const QString& serverUrl)
{
    return WithSlash(serverUrl) + QStringLiteral("software-upgrade/");
}

// The version and package URLs append directly to this base, so its trailing slash is the only
// separator between them.
QString FirmwareBase(const QString& serverUrl)
{
    return WithSlash(serverUrl) + QStringLiteral("firmware-upgrade/");
}

QString SoftwareVersionUrl(const QString& softwareBase)
{
    return softwareBase + QStringLiteral("version");
}

// Gives "<firmware base><model>/version"; an empty model key gives "<firmware base>/version".
QString FirmwareVersionUrl(const QString& firmwareBase, const QString& modelKey)
{
    return firmwareBase + modelKey + QStringLiteral("/version");
}

QString SoftwarePackageName(const QString& version)
{
    return QStringLiteral("Kelvaronix-Driver-%1.zip").arg(version);
}

QString LinuxSoftwarePackageName(const QString& version)
{
    return QStringLiteral("Kelvaronix-Driver-%1-linux-amd64.deb").arg(version);
}

QString FirmwarePackageName(const QString& version)
{
    return QStringLiteral("firmware-%1.zip").arg(version);
}

QString FirmwareImageName(const QString& version)
{
    return QStringLiteral("firmware-%1.bin").arg(version);
}

// Appended to a file path it names the signature in the update folder; appended to a package URL
// it gives the signature's URL.
QString SignatureName(const QString& packageName)
{
    return packageName + QStringLiteral(".minisig");
}

QString SoftwarePackageUrl(const QString& softwareBase, const QString& packageName)
{
    return softwareBase + packageName;
}

QString FirmwarePackageUrl(const QString& firmwareBase, const QString& modelKey, const QString& packageName)
{
    return firmwareBase + QStringLiteral("//") + modelKey + QStringLiteral("//") + packageName;
}

// "data" and "data/" both give "data/temp", with no trailing slash.
QString UpdateTempFolder(const QString& dataFolder)
{
    return WithSlash(dataFolder) + QStringLiteral("temp");
}

} // namespace kx
