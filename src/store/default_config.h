// The configuration keys every profile receives, their default values, and number helpers.
#pragma once

#include <QString>
#include <array>

namespace kx {

struct DefaultConfigRow
{
    const char* key;
    const char* value;
};

inline constexpr int kDefaultConfigCount = 44;
// Inserted in this order for profile 0 when a file is created and for every new profile.
extern const std::array<DefaultConfigRow, kDefaultConfigCount> kDefaultConfig;

// Keys the program reads or writes; the others are stored only.
namespace config_key {
inline constexpr const char* kVersion = "version";
inline constexpr const char* kEnableLight = "enable_light";
inline constexpr const char* kDisableAltTab = "disable_alttab";
inline constexpr const char* kDisableAltF4 = "disable_altf4";
inline constexpr const char* kDisableWin = "disable_win";
inline constexpr const char* kPerfRapidTriggerMode = "perf_rapidtrigger_mode";
inline constexpr const char* kPerfSensitivityMode = "perf_sensitivity_mode";
inline constexpr const char* kPerfContinueRapidTriggerMode = "perf_continuerapidtrigger_mode";
inline constexpr const char* kGlobalKeyActuation = "global_key_actuation";
inline constexpr const char* kGlobalSensitivityPos = "global_sensitivity_pos";
inline constexpr const char* kGlobalRt1Pos = "global_rt1_pos";
inline constexpr const char* kGlobalRt2Pos = "global_rt2_pos";
inline constexpr const char* kTickRate = "tick_rate";
inline constexpr const char* kDebounceLevel = "debounce_level";
inline constexpr const char* kReportRate = "reporte_rate"; // spelled so in every stored file
inline constexpr const char* kPerfTachyonMode = "perf_tachyon_mode";
inline constexpr const char* kPerfBottomRapidTriggerMode = "perf_bottomrapidtrigger_mode";
inline constexpr const char* kDeadZone = "dead_zone";
inline constexpr const char* kDeadZoneTopValue = "dead_zone_topvalue";
inline constexpr const char* kDeadZoneBottomValue = "dead_zone_bottomvalue";
inline constexpr const char* kActuationCheck = "actuation_check";
inline constexpr const char* kDebugMode = "debug_mode";
inline constexpr const char* kSwitchType = "switch_type";
inline constexpr const char* kKeyProfilePreset = "key_profile_preset";
} // namespace config_key

// Configuration values are decimal text: leading blanks and a sign are allowed, reading stops
// at the first non-digit, and text that does not start with a number (or is empty) is 0.
int ConfigNumber(const QString& text);
QString ConfigText(int value);

} // namespace kx
