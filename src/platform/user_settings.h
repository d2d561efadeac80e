// Per-user settings of the product: the small set of named values that live outside the
// settings database (UI language, last keyboard model, start and close behaviour).
#pragma once

#include <QString>

namespace kx {

// Values are stored as decimal text under a group named after the product, in an INI file in
// the user's configuration folder. A missing, empty or non-numeric value reads as 0.
class UserSettings
{
public:
    // filePath empty: "<user config folder>/<product name>.ini"
    explicit UserSettings(const QString& productName, const QString& filePath = {});

    // Reads a value as a number. Creates the product's key when it does not exist yet.
    int ReadSetting(const QString& name);
    // Stores a text value. Nothing is stored while the product's key does not exist.
    void WriteSetting(const QString& name, const QString& text);

    // The "LCID" value; 2052 when the settings cannot be opened or created.
    int ReadLanguageSetting();
    void WriteLanguageSetting(int languageId);

    // The "DeviceType" value; 0 when the key does not exist (it is not created).
    int ReadDeviceType();
    void WriteDeviceType(int modelId);

    bool KeyExists() const;
    QString FilePath() const { return m_filePath; }

private:
    bool CreateKey();

    QString m_group;
    QString m_filePath;
};

// The value names used across the program.
namespace setting_name {
inline constexpr char kLanguage[] = "LCID";
inline constexpr char kDeviceType[] = "DeviceType";
inline constexpr char kAutorunMinimize[] = "autorun_minimize";
inline constexpr char kExitMode[] = "exit_mode";
// The lighting SDK server: on (1) or off, its port (0: 6742), and whether other machines may
// reach it (1) or only programs on this one.
inline constexpr char kOpenRgbServer[] = "openrgb_server";
inline constexpr char kOpenRgbPort[] = "openrgb_port";
inline constexpr char kOpenRgbAnyAddress[] = "openrgb_any_address";
} // namespace setting_name

} // namespace kx
