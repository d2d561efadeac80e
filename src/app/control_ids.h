// Numeric ids of the main window: frame controls, page layouts and tab items, page controls the
// shell routes, window messages, timers and tray commands.
#pragma once

namespace kx {

namespace control_id {
// Frame.
inline constexpr int kCaption = 30;
inline constexpr int kClose = 34;
inline constexpr int kMaximise = 35;
inline constexpr int kMinimise = 36;
inline constexpr int kStore = 37;
inline constexpr int kModelSelector = 38;
inline constexpr int kWebsite = 41;
inline constexpr int kUserGuide = 42;
inline constexpr int kForum = 43;
inline constexpr int kSoftwareUpgrade = 44;
inline constexpr int kFirmwareUpgrade = 45;
inline constexpr int kTickRate = 49;
inline constexpr int kDebounce = 50;
inline constexpr int kReportRate = 51;
inline constexpr int kTachyonMode = 52;
inline constexpr int kPageTabs = 53;
// Page layouts.
inline constexpr int kCustomKeyLayout = 55;
inline constexpr int kAdvancedKeyLayout = 56;
inline constexpr int kLightingLayout = 57;
inline constexpr int kMacroLayout = 58;
inline constexpr int kPerformanceLayout = 59;
inline constexpr int kSettingsLayout = 60;
inline constexpr int kHomeView = 61;
// Shell labels and pictures (ids of our own, outside every page's range).
inline constexpr int kStatusLabel = 62;
inline constexpr int kModelNameLabel = 63;
inline constexpr int kKeyboardNameLabel = 64;
inline constexpr int kConnectionPicture = 65;
inline constexpr int kHomePicture = 66;
inline constexpr int kOptionArea = 67;
// Settings page: update checks, factory reset, web links, key test.
inline constexpr int kSoftwareCheck = 334;
inline constexpr int kFirmwareCheck = 337;
inline constexpr int kSoftwareCheckAgain = 341;
inline constexpr int kFirmwareCheckAgain = 342;
// The status of the last check beside each (ids of our own inside the page's range).
inline constexpr int kSoftwareStatus = 335;
inline constexpr int kFirmwareStatus = 338;
inline constexpr int kFactoryReset = 355;
inline constexpr int kWebsiteLinkFirst = 373;
inline constexpr int kWebsiteLinkSecond = 379;
inline constexpr int kWebsiteLinkThird = 389;
inline constexpr int kKeyTest = 383;
// Settings page: the program's own settings.
inline constexpr int kLanguageSelector = 358;
inline constexpr int kAutorun = 362;
inline constexpr int kStartMinimised = 363;
inline constexpr int kCloseHidesToTray = 367;
inline constexpr int kCloseExits = 368;
// Settings page labels of the controls above (ids of our own).
inline constexpr int kLanguageLabel = 390;
inline constexpr int kStartupLabel = 391;
inline constexpr int kCloseLabel = 392;
// Settings page: the lighting SDK server's switch and its label (ids of our own).
inline constexpr int kLightingSdkLabel = 393;
inline constexpr int kLightingSdkSwitch = 394;
// Settings page: profiles that follow the application in front (ids of our own).
inline constexpr int kAppRulesLabel = 395;
inline constexpr int kFollowApps = 396;
inline constexpr int kFollowAppsStatus = 397;
inline constexpr int kAppRulesButton = 398;
} // namespace control_id

// Tab items: which page a tab shows. Item 0 is the home view.
namespace page_item {
inline constexpr int kHome = 0;
inline constexpr int kCustomKeys = 1;
inline constexpr int kAdvancedKeys = 2;
inline constexpr int kMacros = 3;
inline constexpr int kLighting = 4;
inline constexpr int kSettings = 6;
inline constexpr int kPerformance = 7;
} // namespace page_item

// Window messages of the main window (the numbers the threads and the tray agree on).
namespace window_message {
inline constexpr int kCommand = 273;
inline constexpr int kTray = 1690;
inline constexpr int kExitRequest = 1691;
inline constexpr int kUpdatePrompt = 1692;
inline constexpr int kProgress = 1925;
// lParam that makes an exit request genuine.
inline constexpr long long kExitRequestKey = 610;
} // namespace window_message

// Tray events carried in the tray message's lParam.
namespace tray_event {
inline constexpr long long kLeftButtonDown = 513;
inline constexpr long long kLeftButtonDoubleClick = 515;
inline constexpr long long kRightButtonDown = 517;
} // namespace tray_event

// Commands of the tray menu.
namespace tray_command {
inline constexpr int kExit = 100;
inline constexpr int kFollowApps = 101;
} // namespace tray_command

// Timers of the main window.
namespace timer_id {
inline constexpr int kProgress = 300;
} // namespace timer_id

// The icon id the tray entry is added with.
inline constexpr int kTrayIconId = 109;
// Animation tick handed to the widget layer at initialisation.
inline constexpr int kWidgetTickMs = 16;

} // namespace kx
