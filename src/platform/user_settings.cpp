// Per-user settings in an INI file; the file's existence plays the part of the product's key.
#include "platform/user_settings.h"

#include "platform/decimal_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace kx {

namespace {

QString DefaultSettingsPath(const QString& productName)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + productName +
           QStringLiteral(".ini");
}

} // namespace

UserSettings::UserSettings(const QString& productName, const QString& filePath)
    : m_group(productName), m_filePath(filePath.isEmpty() ? DefaultSettingsPath(productName) : filePath)
{
}

// The key counts as existing when the INI path names a regular file.
bool UserSettings::KeyExists() const
{
    return QFileInfo(m_filePath).isFile();
}

bool UserSettings::CreateKey()
{
    if (KeyExists())
        return true;
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QFile file(m_filePath);
    // Append mode creates an empty file without truncating one that appears in the meantime. The
    // result is whether the open succeeded.
    return file.open(QIODevice::WriteOnly | QIODevice::Append);
}

// Creates the key first, so a read is what makes later writes stick. A missing value reads as
// empty text and gives 0.
int UserSettings::ReadSetting(const QString& name)
{
    if (!CreateKey())
        return 0;
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.beginGroup(m_group);
    return DecimalTextToInt(settings.value(name).toString());
}

void UserSettings::WriteSetting(const QString& name, const QString& text)
{
    // Writes before the key exists are dropped: the first read creates the key.
    if (!KeyExists())
        return;
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.beginGroup(m_group);
    // QSettings writes the value out when it is destroyed at the end of this call.
    settings.setValue(name, text);
}

// The fallback applies only when the file cannot be created or QSettings reports an error. A file
// without a language value still gives 0.
int UserSettings::ReadLanguageSetting()
{
    constexpr int kFallbackLanguage = 2052;
    if (!CreateKey())
        return kFallbackLanguage;
    QSettings settings(m_filePath, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return kFallbackLanguage;
    settings.beginGroup(m_group);
    return DecimalTextToInt(settings.value(QLatin1String(setting_name::kLanguage)).toString());
}

void UserSettings::WriteLanguageSetting(int languageId)
{
    WriteSetting(QLatin1String(setting_name::kLanguage), QString::number(languageId));
}

int UserSettings::ReadDeviceType()
{
    // Unlike the other reads, this one does not create the key; it gives 0 when the file is
    // missing.
    if (!KeyExists())
        return 0;
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.beginGroup(m_group);
    return DecimalTextToInt(settings.value(QLatin1String(setting_name::kDeviceType)).toString());
}

void UserSettings::WriteDeviceType(int modelId)
{
    WriteSetting(QLatin1String(setting_name::kDeviceType), QString::number(modelId));
}

} // namespace kx
