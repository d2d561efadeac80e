// The program's configuration file "config.xml": product name, version, languages and the
// web addresses of the store and the update server.
#pragma once

#include <QList>
#include <QString>

namespace kx {

// What the start of the process needs: languages and the product name.
struct StartupConfig
{
    int defaultLanguage = 0; // read, then replaced by the start-up language choice
    QList<int> languages;    // ids that have a language file
    QString productName;     // empty when the file has none
};

// What the main window needs when it initialises.
struct WindowConfig
{
    QString version;
    QString websiteUrl;
    QString storeUrl;
    QString upgradeUrl;
    // The public key (minisign) that every downloaded update package must be signed with.
    QString updateKey;
};

// The product name used when "config.xml" is missing or names none.
inline constexpr char kDefaultProductName[] = "Kelvaronix";

// Each returns false, leaving out as far as it got, when the file is missing or not
// well-formed.
bool ReadStartupConfig(const QString& configPath, StartupConfig& out);
bool ReadWindowConfig(const QString& configPath, WindowConfig& out);

// "<program folder>/config.xml"
QString ConfigFilePath();

} // namespace kx
