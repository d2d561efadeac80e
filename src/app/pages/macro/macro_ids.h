// The macro page's controls (the profile row 218/219 is the profile bar's).
#pragma once

namespace kx::macro_control {

inline constexpr int kImportProfile = 220; // a profile file becomes a new profile
inline constexpr int kExportProfile = 221; // the selected profile to a profile file
inline constexpr int kInsertPosition = 226;
inline constexpr int kKeyOption = 227;
inline constexpr int kMouseOption = 228;
inline constexpr int kTextOption = 229;
inline constexpr int kKeyField = 230;
inline constexpr int kTextField = 231;
inline constexpr int kMouseBox = 232;
inline constexpr int kInsert = 233;
inline constexpr int kMacroList = 224;
inline constexpr int kNew = 234;
inline constexpr int kDelete = 235;
inline constexpr int kCopy = 236;
inline constexpr int kImport = 237;
inline constexpr int kExport = 238;
inline constexpr int kRename = 239;
inline constexpr int kPlayTimesLabel = 240;
inline constexpr int kPlayTimes = 241;
inline constexpr int kDelayMeasured = 243;
inline constexpr int kDelayNone = 244;
inline constexpr int kDelayFixed = 245;
inline constexpr int kFixedDelay = 246;
inline constexpr int kRecordingHint = 247;
inline constexpr int kStartRecording = 248;
inline constexpr int kStopRecording = 249;
inline constexpr int kPaste = 250;
inline constexpr int kPageMessage = 251;
inline constexpr int kMoveUp = 253;
inline constexpr int kMoveDown = 254;
inline constexpr int kDeleteEvent = 255;
inline constexpr int kClearEvents = 256;
inline constexpr int kEventList = 261;
inline constexpr int kSave = 262;

// Option groups.
inline constexpr int kEventKindGroup = 1;
inline constexpr int kDelayGroup = 2;

// The macro list's context menu commands.
inline constexpr int kMenuNew = 600;
inline constexpr int kMenuDelete = 605;
inline constexpr int kMenuCopy = 606;
inline constexpr int kMenuImport = 607;
inline constexpr int kMenuExport = 608;
inline constexpr int kMenuRename = 609;
inline constexpr int kMenuPaste = 610;

} // namespace kx::macro_control
