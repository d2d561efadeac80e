// Reading and writing the application rules file.
#include "features/app_profiles/app_rules_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace kx {

namespace {

// Version of the format this code writes; ReadAppRules refuses only larger numbers.
constexpr int kFileVersion = 1;
// Far above any hand-made set of rules; a larger file is not read into memory.
constexpr qint64 kMaxFileBytes = 1 << 20;

} // namespace

QString DefaultAppRulesPath()
{
    // On Linux this is $XDG_CONFIG_HOME, or ~/.config when that is unset.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/kelvaronix/app-profiles.json");
}

AppRulesRead ReadAppRules(const QString& path)
{
    AppRulesRead read;
    QFile file(path);
    // A missing file is not an error: disabled rules with no entries come back and the error stays
    // empty.
    if (!file.exists())
        return read;
    // The size is checked before anything is read, so an oversized file is never loaded.
    if (file.size() > kMaxFileBytes) {
        read.error = QStringLiteral("%1 is larger than a rules file can be").arg(path);
        return read;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        read.error = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        return read;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A syntax error or a top level that is not an object rejects the whole file.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        read.error = QStringLiteral("%1 is not a rules file: %2").arg(path, parseError.errorString());
        return read;
    }
    const QJsonObject root = document.object();
    // A missing or non-integer "version" counts as this format; only a larger number is refused,
    // so a newer format is never half-read.
    if (root.value(QStringLiteral("version")).toInt(kFileVersion) > kFileVersion) {
        read.error = QStringLiteral("%1 was written by a newer version of the program").arg(path);
        return read;
    }
    // Missing or wrongly typed fields fall back: off, no default, no rules.
    read.rules.enabled = root.value(QStringLiteral("enabled")).toBool(false);
    read.rules.defaultProfile = root.value(QStringLiteral("default")).toString();
    // An entry that is not an object reads as an empty object and is dropped by the check below;
    // the title pattern is kept as written.
    for (const QJsonValue value : root.value(QStringLiteral("rules")).toArray()) {
        const QJsonObject entry = value.toObject();
        AppRule rule{entry.value(QStringLiteral("app")).toString().trimmed(),
                     entry.value(QStringLiteral("title")).toString(),
                     entry.value(QStringLiteral("profile")).toString()};
        // An entry without an application or a profile could never match anything.
        if (!rule.app.isEmpty() && !rule.profile.isEmpty())
            read.rules.rules.push_back(std::move(rule));
    }
    return read;
}

bool WriteAppRules(const QString& path, const AppRules& rules, QString* why)
{
    // The message is stored only when the caller passed somewhere to put it; the result is always
    // false.
    const auto fail = [why](QString message) {
        if (why)
            *why = std::move(message);
        return false;
    };
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(QStringLiteral("the folder of %1 cannot be made").arg(path));
    // An existing file that ReadAppRules rejects is renamed aside before being replaced; an
    // earlier ".unreadable" copy is removed first so the rename can take its name.
    if (QFile::exists(path) && !ReadAppRules(path).error.isEmpty()) {
        const QString aside = path + QStringLiteral(".unreadable");
        QFile::remove(aside);
        if (!QFile::rename(path, aside))
            return fail(QStringLiteral("%1 cannot be read and cannot be kept aside").arg(path));
    }
    QJsonArray list;
    for (const AppRule& rule : rules.rules) {
        list.append(QJsonObject{{QStringLiteral("app"), rule.app},
                                {QStringLiteral("title"), rule.titlePattern},
                                {QStringLiteral("profile"), rule.profile}});
    }
    const QJsonObject root{{QStringLiteral("version"), kFileVersion},
                           {QStringLiteral("enabled"), rules.enabled},
                           {QStringLiteral("default"), rules.defaultProfile},
                           {QStringLiteral("rules"), list}};
    // QSaveFile writes to a temporary file and commit() puts it in place, so a failure at any step
    // leaves the old file untouched; an error while writing makes commit() fail.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    if (!file.commit())
        return fail(QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
    return true;
}

} // namespace kx
