// Configuration keys of the performance page (the page's profile) and of the device options
// (global, profile 0), as the store names them.
#pragma once

namespace kx::perf_key {
// The page's profile.
inline constexpr char kRapidTriggerMode[] = "perf_rapidtrigger_mode";
inline constexpr char kSensitivityMode[] = "perf_sensitivity_mode"; // "1": one sensitivity
inline constexpr char kContinuousMode[] = "perf_continuerapidtrigger_mode";
inline constexpr char kBottomMode[] = "perf_bottomrapidtrigger_mode";
inline constexpr char kActuation[] = "global_key_actuation";
inline constexpr char kSensitivity[] = "global_sensitivity_pos";
inline constexpr char kPress[] = "global_rt1_pos";
inline constexpr char kRelease[] = "global_rt2_pos";
inline constexpr char kDeadZone[] = "dead_zone";
inline constexpr char kDeadZoneTop[] = "dead_zone_topvalue";
inline constexpr char kDeadZoneBottom[] = "dead_zone_bottomvalue";
inline constexpr char kDebugMode[] = "debug_mode";
inline constexpr char kSwitchType[] = "switch_type";
// Global.
inline constexpr char kReportRate[] = "reporte_rate";
inline constexpr char kTickRate[] = "tick_rate";
inline constexpr char kDebounce[] = "debounce_level";
inline constexpr char kTachyon[] = "perf_tachyon_mode";
} // namespace kx::perf_key
