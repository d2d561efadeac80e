// Where updates live: the addresses on the update server and the files in the update folder.
#pragma once

#include <QString>

namespace kx {

// The two areas below the server's address.
QString SoftwareBase(const QString& serverUrl);
QString FirmwareBase(const QString& serverUrl);

QString SoftwareVersionUrl(const QString& softwareBase);
QString FirmwareVersionUrl(const QString& firmwareBase, const QString& modelKey);

// The Windows package "Kelvaronix-Driver-<v>.zip" holds the installer; on Linux the program's
// own package is "Kelvaronix-Driver-<v>-linux-amd64.deb" beside it, served as it is.
QString SoftwarePackageName(const QString& version);
QString LinuxSoftwarePackageName(const QString& version);
QString FirmwarePackageName(const QString& version);
// The entry the firmware package must hold at its root.
QString FirmwareImageName(const QString& version);
// The detached signature beside every package on the server and in the update folder.
QString SignatureName(const QString& packageName);

// "<software base><package>" and "<firmware base>//<model>//<package>", exactly so.
QString SoftwarePackageUrl(const QString& softwareBase, const QString& packageName);
QString FirmwarePackageUrl(const QString& firmwareBase, const QString& modelKey, const QString& packageName);

// "<data folder>/temp": downloads and extracted files.
QString UpdateTempFolder(const QString& dataFolder);

} // namespace kx
