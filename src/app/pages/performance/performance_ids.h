// Control ids of the performance page.
#pragma once

namespace kx::perf_control {
inline constexpr int kNotice = 277; // the page's inline message
inline constexpr int kPresetBox = 278;
// Two buttons select all keys: this one below the picture and kSelectAllSecond beside the
// rapid-trigger switch. Both get the same title.
inline constexpr int kSelectAll = 279;
inline constexpr int kSwitchTypeLabel = 280;
inline constexpr int kActuationLabel = 281;
inline constexpr int kSwitchTypeBox = 283;
inline constexpr int kCalibration = 284;
// The travel gauge. Its id is among those SetControlsEnabled turns off while a calibration runs.
inline constexpr int kGauge = 287;
inline constexpr int kLiveTravel = 289;
inline constexpr int kDeadZone = 291;
inline constexpr int kQuickActuation = 292;
inline constexpr int kRapidTrigger = 295;
// Holds the separate and continuous switches and both slider groups. Hiding it hides all of them.
inline constexpr int kRapidTriggerArea = 296;
inline constexpr int kSeparate = 297;
// kSingleArea and kSeparateArea share one rectangle and show one at a time: the single-sensitivity
// group when separate sensitivity is off, the press and release group when it is on.
inline constexpr int kSingleArea = 298;
inline constexpr int kSeparateArea = 299;
inline constexpr int kSensitivityMinimum = 300;
inline constexpr int kSensitivityCaption = 301;
inline constexpr int kSensitivity = 303;
inline constexpr int kSensitivityValue = 304;
inline constexpr int kPressMinimum = 306;
inline constexpr int kPressCaption = 307;
inline constexpr int kPress = 309;
inline constexpr int kPressValue = 310;
inline constexpr int kReleaseMinimum = 312;
inline constexpr int kReleaseCaption = 313;
inline constexpr int kRelease = 315;
inline constexpr int kReleaseValue = 316;
inline constexpr int kContinuous = 318;
inline constexpr int kBottomRapidTrigger = 321;
inline constexpr int kClearSelection = 323;
inline constexpr int kInvertSelection = 324;
inline constexpr int kSelectAllSecond = 325;
inline constexpr int kResetSwitchType = 326;
inline constexpr int kResetPerformance = 327;
// The keyboard picture, placed above the selection buttons.
inline constexpr int kPicture = 270;
// The window's device-option boxes, which this page handles (the page table checks that these
// are the window's own ids).
inline constexpr int kTickRateBox = 49;
inline constexpr int kDebounceBox = 50;
inline constexpr int kReportRateBox = 51;
inline constexpr int kTachyonBox = 52;
} // namespace kx::perf_control
