// Ids of the texts in the language files ("language/<id>.lan"), named by where they are shown.
#pragma once

#include <array>

namespace kx::text_id {

// Sections of a language file: every dialog, page, menu and message text lives in the dialog
// section; the caption section holds the two window captions.
inline constexpr char kSectionDialog[] = "KB.DIALOG";
inline constexpr char kSectionCaption[] = "CAPTION";

// ---- Section "CAPTION" ----
inline constexpr int kCaptionMainWindow = 1;
inline constexpr int kCaptionSettingsPage = 2;
inline constexpr std::array<int, 2> kAllCaptions = {kCaptionMainWindow, kCaptionSettingsPage};

// ---- Section "KB.DIALOG" ----

// Window frame buttons and the tray menu.
inline constexpr int kTooltipMaximise = 2;
inline constexpr int kTooltipMinimise = 3;
inline constexpr int kTrayMenuExit = 11;
inline constexpr int kTooltipClose = 16;
inline constexpr int kTooltipCloseExitModeTwo = 17; // "exit_mode" 2, never stored by the program
inline constexpr int kTooltipWebsite = 60;
inline constexpr int kTooltipUserGuide = 61;
inline constexpr int kTooltipForum = 62;
inline constexpr int kButtonSoftwareUpdate = 63;
inline constexpr int kButtonFirmwareUpdate = 64;

// Buttons of the message box and the small dialogs.
inline constexpr int kMessageBoxOk = 20;     // one-button box
inline constexpr int kButtonApply = 22;      // travel picker
inline constexpr int kMessageBoxAccept = 23; // two-button box, left
inline constexpr int kMessageBoxCancel = 25; // two-button box, right
inline constexpr int kButtonReset = 37;      // travel picker, key test
inline constexpr int kButtonClose = 41;      // key test

// Profile commands (more-profile menu), profile names and the last-profile refusal.
inline constexpr int kMenuDeleteProfile = 30;
inline constexpr int kMenuRenameProfile = 33;
inline constexpr int kMenuNewProfile = 35;
inline constexpr int kProfileNamePrefix = 101; // "%s %d" names; replaces "Profile" / "配置方案"
inline constexpr int kDeleteLastProfileTitle = 220;
inline constexpr int kDeleteLastProfileMessage = 221;

// Profile files: the export and import buttons' tooltips, the two titles, what went wrong ("%1"
// the file, "%2" one of the reasons, filled in one QString::arg call) and the dropped-keys notice
// ("%1" the profile, "%2" the number of keys). In the reasons "%1" is a place in the file such as
// "item 3 in key_info", "%2" an attribute, "%3" its value, "%4" and "%5" the allowed range; in
// the two texts of keys naming what the file lacks "%2" is the macro's or advanced key's id.
inline constexpr int kProfileExportTooltip = 2800;
inline constexpr int kProfileImportTooltip = 2801;
inline constexpr int kProfileExportTitle = 2802;
inline constexpr int kProfileImportTitle = 2803;
inline constexpr int kProfileCannotSave = 2804;
inline constexpr int kProfileCannotImport = 2805;
inline constexpr int kProfileKeysDropped = 2806;
inline constexpr int kProfileFileUnreadable = 2807;
inline constexpr int kProfileFileTooLarge = 2808; // "%1" the limit in MB
inline constexpr int kProfileFileNotXml = 2809;
inline constexpr int kProfileFileNotProfile = 2810;
inline constexpr int kProfileFileMissingElement = 2811;
inline constexpr int kProfileFileMissingAttribute = 2812;
inline constexpr int kProfileFileNotANumber = 2813;
inline constexpr int kProfileFileOutOfRange = 2814;
inline constexpr int kProfileFileNotAColour = 2815;
inline constexpr int kProfileFileUnknownMacro = 2816;
inline constexpr int kProfileFileUnknownAdvancedKey = 2817;
inline constexpr int kProfileFileStoreRefused = 2818;
inline constexpr int kProfileKeysWithoutTarget = 2819; // "%1" profile name, "%2" key count
inline constexpr int kProfileTextFirst = 2800;
inline constexpr int kProfileTextCount = 20;

// Page tabs of the main window, in tab order.
inline constexpr int kTabCustomKeys = 51;
inline constexpr int kTabPerformance = 52;
inline constexpr int kTabAdvancedKeys = 53;
inline constexpr int kTabMacros = 54;
inline constexpr int kTabLighting = 55;
inline constexpr int kTabSettings = 56;

// Device option boxes: item text = first + stored value (report rate: first + value - 1).
inline constexpr int kTickRateFirst = 70; // values 0 .. 2
inline constexpr int kTickRateCount = 3;
inline constexpr int kDebounceFirst = 75; // values 0 .. 2
inline constexpr int kDebounceCount = 3;
inline constexpr int kReportRateFirst = 80; // values 1 .. 4
inline constexpr int kReportRateCount = 4;
inline constexpr int kTachyonModeFirst = 85; // values 0, 1
inline constexpr int kTachyonModeCount = 2;

// Custom-key page.
inline constexpr int kTooltipResetKey = 99;
inline constexpr int kTooltipKeyPreset = 102;
inline constexpr int kTooltipResetAllKeys = 105;
inline constexpr int kResetAllKeysMessage = 235;
inline constexpr int kResetAllKeysTitle = 236;
inline constexpr int kKeyPresetFirst = 225; // default, Mac modifiers, Dvorak, Colemak, Workman
inline constexpr int kKeyPresetCount = 5;
inline constexpr int kKeyPresetDefault = 225;
inline constexpr int kKeyPresetMac = 226;
inline constexpr int kKeyPresetDvorak = 227;
inline constexpr int kKeyPresetColemak = 228;
inline constexpr int kKeyPresetWorkman = 229;

// Layer selectors (custom-key and advanced-key pages): layer n is first + n.
inline constexpr int kLayerFirst = 108;
inline constexpr int kLayerCount = 3;
inline constexpr int kLayerStandard = 108;
inline constexpr int kLayerFn1 = 109;
inline constexpr int kLayerFn2 = 110;

// Category tabs of the value picker: category n is first + n.
inline constexpr int kKeyCategoryFirst = 120;
inline constexpr int kKeyCategoryCount = 7;
inline constexpr int kKeyCategoryKeyboard = 120;
inline constexpr int kKeyCategoryMedia = 121;
inline constexpr int kKeyCategoryExtraKeys = 122;
inline constexpr int kKeyCategorySystem = 123;
inline constexpr int kKeyCategoryLighting = 124;
inline constexpr int kKeyCategoryMacros = 125;
inline constexpr int kKeyCategoryMouse = 126;

// Key labels of the system and mouse functions. The mouse texts follow the picker's order
// (values 1, 2, 3, 4, 7, 8, 5, 6), so index them by name, not by value.
inline constexpr int kSystemStandardLayer = 150;
inline constexpr int kMouseActionFirst = 151;
inline constexpr int kMouseActionCount = 8;
inline constexpr int kMouseLeft = 151;
inline constexpr int kMouseMiddle = 152;
inline constexpr int kMouseRight = 153;
inline constexpr int kMouseDoubleClick = 154;
inline constexpr int kMouseForward = 155;
inline constexpr int kMouseBack = 156;
inline constexpr int kMouseWheelUp = 157;
inline constexpr int kMouseWheelDown = 158;

// Advanced-key page and its editor.
inline constexpr int kResetAllAdvancedMessage = 201;
inline constexpr int kResetAllAdvancedTitle = 202;
inline constexpr int kHelpTitleDks = 720;
inline constexpr int kHelpTitleMt = 721;
inline constexpr int kHelpTitleTgl = 722;
inline constexpr int kHelpBodyCount = 3; // three paragraphs per kind
inline constexpr int kHelpBodyDksFirst = 723;
inline constexpr int kHelpBodyMtFirst = 726;
inline constexpr int kHelpBodyTglFirst = 729;
inline constexpr int kTravelPickerTitle = 735;
inline constexpr int kAdvancedKeyMissingKeyMessage = 1099;
inline constexpr int kAdvancedKeyTitle = 1100;

// Modes of the pair keys: SOCD mode n is first + n, OKS mode n (0 = none) is first + n; the
// hints explain the mode of the same index in one sentence.
inline constexpr int kSocdModeFirst = 770;
inline constexpr int kSocdModeCount = 4;
inline constexpr int kOksModeFirst = 774;
inline constexpr int kOksModeCount = 4;
inline constexpr int kSocdModeHintFirst = 778;
inline constexpr int kOksModeHintFirst = 782;
inline constexpr int kAdvancedKeyModeCaption = 786;

// The advanced-key page's own texts and its editor's labels ("%1" is a key name, "%2" the second).
inline constexpr int kAdvancedDeleteTooltip = 2400;
inline constexpr int kAdvancedHelp = 2401;
inline constexpr int kAdvancedHoldTime = 2402;
inline constexpr int kAdvancedTapKey = 2403;
inline constexpr int kAdvancedHoldKey = 2404;
inline constexpr int kAdvancedToggleKey = 2405;
inline constexpr int kAdvancedPickKey = 2406;
inline constexpr int kAdvancedPickPair = 2407;
inline constexpr int kAdvancedSameKeys = 2408;
// The key check beside the list: its caption, and the hint while no key is held.
inline constexpr int kKeyCheckCaption = 2409;
inline constexpr int kKeyCheckHint = 2410;

// Performance page, calibration and travel.
inline constexpr int kPerfPresetFirst = 261; // item data 201 .. 203
inline constexpr int kPerfPresetCount = 3;
inline constexpr int kCalibrationStart = 270; // button text while no calibration runs
inline constexpr int kCalibrationStop = 271;  // button text while calibrating
inline constexpr int kNoticeSelectKeys = 272;
inline constexpr int kNoKeySelectedTitle = 1600;
inline constexpr int kNoKeySelectedMessage = 1601;
inline constexpr int kSwitchTypeUltra = 503; // model 101
inline constexpr int kSwitchTypeCore = 504;  // model 102
inline constexpr int kSwitchTypeVx28 = 2100; // model 103

// Settings page.
inline constexpr int kFactoryResetMessage = 280;
inline constexpr int kFactoryResetTitle = 281;

// Macro page.
inline constexpr int kInsertBefore = 302;
inline constexpr int kInsertAfter = 303;
inline constexpr int kMacroMouseButtonFirst = 307; // item data 1 .. 3: left, right, middle
inline constexpr int kMacroMouseButtonCount = 3;
inline constexpr int kNewMacroPrefix = 331; // "%s %d" names; replaces "New Macro" / "新建宏"
inline constexpr int kExportNoMacroMessage = 340;
inline constexpr int kExportNoMacroCaption = 341;
inline constexpr int kRecordingTitle = 360;
inline constexpr int kRecordingRefused = 361;
inline constexpr int kRecordingNearlyFull = 362;
inline constexpr int kMacroEventsChanged = 365;

// Lighting page: captions, key selection, colour schemes and the mode list.
inline constexpr int kSelectAllKeys = 500;
inline constexpr int kClearKeySelection = 1400;
inline constexpr int kInvertKeySelection = 1401;
inline constexpr int kLightingCaptionSwitch = 600;
inline constexpr int kLightingCaptionModes = 601;
inline constexpr int kLightingCaptionColour = 602;
inline constexpr int kLightingCaptionKeySelection = 1399;
inline constexpr int kLightingLabelBrightness = 603;
inline constexpr int kLightingLabelSpeed = 604;
inline constexpr int kLightingLabelDirection = 605;
inline constexpr int kColourSchemeFirst = 242; // item data 202 .. 207
inline constexpr int kColourSchemeCount = 6;
// A light mode row names its mode by text id: music (128) is 661, mode m (0 .. 22) is 662 + m.
inline constexpr int kLightModeNameFirst = 661;
inline constexpr int kLightModeNameCount = 24;
inline constexpr int kLightModeMusic = 661;
inline constexpr int kLightModePerKey = 662; // also the colour-scheme box's caption and tooltip

// Music lighting controls and effects.
inline constexpr int kMusicLabelForeground = 622;
inline constexpr int kMusicLabelSensitivity = 623;
inline constexpr int kMusicLabelBackground = 624;
inline constexpr int kMusicLabelBackgroundBrightness = 625;
inline constexpr int kMusicEffectLevelMeter = 626; // effect 1
inline constexpr int kMusicEffectRainbowBands = 627;
inline constexpr int kMusicEffectReverseRainbow = 628;
inline constexpr int kMusicEffectColourWheel = 629;
inline constexpr int kMusicEffectColourCycle = 630;
inline constexpr int kMusicEffectWhite = 631;
inline constexpr int kMusicEffectRed = 632;
inline constexpr int kMusicEffectOrange = 633;
inline constexpr int kMusicEffectYellow = 634;
inline constexpr int kMusicEffectGreen = 635; // effect 10
inline constexpr int kMusicEffectNone = 637;  // background effect 0
inline constexpr int kMusicEffectBlue = 638;  // effect 11
// Beside the music controls when the PC's sound cannot be heard.
inline constexpr int kMusicNoSoundServer = 639;
inline constexpr int kMusicNoPlaybackDevice = 640;

// Key test dialog.
inline constexpr int kKeyTestTitle = 800;

// Status label of the home view.
inline constexpr int kStatusNoKeyboard = 820;
inline constexpr int kStatusReadingKeyboard = 821;

// Program and firmware updates. The progress text of flashing phase p is first + p.
inline constexpr int kUpdateTitleSoftware = 1050;
inline constexpr int kUpdateTitleFirmware = 1051;
inline constexpr int kUpdateUpToDate = 1052;
inline constexpr int kUpdateNewVersion = 1053; // "%s:v%s" with the version
inline constexpr int kUpdateAskNow = 1054;     // joined after the version: "%s:v%s, %s"
inline constexpr int kRecoveryCh375Prompt = 1055;
inline constexpr int kRecoveryHidPrompt = 1057;
inline constexpr int kFlashPhaseFirst = 1058;
inline constexpr int kFlashPhaseCount = 11; // phases 0 .. 10

// The settings page's update controls, and what the user is told about a downloaded update that
// failed its checks ("%1" the package, "%2" why) or that must be installed by hand ("%1" the
// verified file, "%2" the command).
inline constexpr int kUpdateProgramVersion = 2080;  // "%1" the program's version
inline constexpr int kUpdateFirmwareVersion = 2081; // "%1" the keyboard's firmware version text
inline constexpr int kUpdateCheckButton = 2082;
inline constexpr int kUpdatePackageRefused = 2083;
inline constexpr int kUpdateInstallByHand = 2084;
// The progress dialog's line while a firmware package downloads.
inline constexpr int kUpdateDownloading = 2085;

// Settings database that cannot be written: "%1" is the settings file, "%2" one of the reasons,
// filled in one QString::arg call so that a file name holding "%2" stays as it is.
inline constexpr int kStoreCannotSave = 2001;
inline constexpr int kStoreReasonCannotOpen = 2002;
inline constexpr int kStoreReasonNotADatabase = 2003;
inline constexpr int kStoreReasonDamaged = 2004;
inline constexpr int kStoreReasonReadOnly = 2005;
inline constexpr int kStoreReasonMissingTable = 2006;
inline constexpr int kStoreReasonDiskFull = 2007;
inline constexpr int kStoreReasonWriteFailed = 2008;
inline constexpr int kStoreCannotSaveTitle = 2009; // title of the box that shows kStoreCannotSave

// A keyboard that is plugged in but that this user may not open: the box tells how to install
// the device rule shipped with the program. File name, folder and command stay untranslated.
inline constexpr int kHidAccessTitle = 2010;
inline constexpr int kHidAccessHelp = 2011;

// A change the keyboard did not take (frames not acknowledged): "%1" says which table, for the
// curious; the settings stay stored and go to the keyboard again when it is next read.
inline constexpr int kKeyboardCannotTakeChange = 2012;
inline constexpr int kKeyboardCannotTakeChangeTitle = 2013;

// A damaged settings file: the offer to keep it aside and start a fresh one, and how that went
// ("%1" is the name the damaged file now has).
inline constexpr int kStoreOfferFreshFile = 2014;
inline constexpr int kStoreFreshFileMade = 2015;
inline constexpr int kStoreFreshFileRefused = 2016;

// A keyboard waiting in its firmware update mode was found, before the program can restore it.
inline constexpr int kBootloaderFoundNotice = 2017;

// Program settings on the settings page.
inline constexpr int kSettingsLanguage = 2020;
inline constexpr int kSettingsStartup = 2021;
inline constexpr int kSettingsAutorun = 2022;
inline constexpr int kSettingsStartMinimised = 2023;
inline constexpr int kSettingsCloseButton = 2024;
inline constexpr int kSettingsCloseHides = 2025;
inline constexpr int kSettingsCloseExits = 2026;
// The lighting SDK server: the label, its switch, and why it could not start ("%1").
inline constexpr int kSettingsLightingSdk = 2030;
inline constexpr int kSettingsLightingSdkSwitch = 2031;
inline constexpr int kSettingsLightingSdkFailed = 2032;

// Simulated-keyboard menu, its key press dialog and the window badge (only with --simulate).
inline constexpr int kSimMenuButton = 2040;
inline constexpr int kSimMenuPlug = 2041;   // "%1" is the keyboard's name
inline constexpr int kSimMenuUnplug = 2042; // "%1" is the keyboard's name
inline constexpr int kSimMenuPressKey = 2043;
inline constexpr int kSimMenuSwitchLayer = 2044;
inline constexpr int kSimMenuLayerItem = 2045; // "%1" is the layer's number
inline constexpr int kSimPressKeyTitle = 2046;
inline constexpr int kSimPressKeyKey = 2047;
inline constexpr int kSimPressKeyDepth = 2048;
inline constexpr int kSimPressKeyRelease = 2049;
inline constexpr int kSimMenuBadge = 2050;

// Performance page captions and buttons, and the simulated keyboard's bank and calibration.
inline constexpr int kPerfActuationPoint = 2200;
inline constexpr int kPerfRapidTrigger = 2201;
inline constexpr int kPerfSeparateSensitivity = 2202;
inline constexpr int kPerfSensitivity = 2203;
inline constexpr int kPerfPressSensitivity = 2204;
inline constexpr int kPerfReleaseSensitivity = 2205;
inline constexpr int kPerfContinuousRapidTrigger = 2206;
inline constexpr int kPerfBottomRapidTrigger = 2207;
inline constexpr int kPerfDeadZones = 2208;
inline constexpr int kPerfSwitchType = 2209;
inline constexpr int kPerfResetSwitchType = 2210;
inline constexpr int kPerfResetPerformance = 2211;
inline constexpr int kPerfLiveTravel = 2212;
inline constexpr int kPerfMinimum = 2213;
inline constexpr int kPerfQuickActuation = 2214;
inline constexpr int kPerfPresetPlaceholder = 2215;
inline constexpr int kSimMenuSwitchBank = 2216;
inline constexpr int kSimMenuBankItem = 2217; // "%1" is the bank's number
inline constexpr int kSimMenuCalibrate = 2218;
// A keyboard in its bootloader ("%1" is the keyboard's name).
inline constexpr int kSimMenuUnplugBootloader = 2219;
inline constexpr int kSimMenuPlugBootloader = 2220;

// Lighting page: the painting tools, the multicolour box and what the colour schemes say.
inline constexpr int kLightingPaintAll = 2300;
inline constexpr int kLightingEraser = 2301;
inline constexpr int kLightingPickColour = 2302;
inline constexpr int kLightingPaintHint = 2303;
inline constexpr int kLightingSchemesUnavailable = 2304; // "%1" is the file
inline constexpr int kLightingSchemeMissing = 2305;
inline constexpr int kLightingNotRgb = 2306;
inline constexpr int kLightingColourful = 2307;

namespace detail {

template <int First, int Count> constexpr std::array<int, Count> Range()
{
    std::array<int, Count> ids{};
    for (int i = 0; i < Count; ++i)
        ids[i] = First + i;
    return ids;
}

template <std::size_t... N> constexpr std::array<int, (N + ...)> Join(const std::array<int, N>&... parts)
{
    std::array<int, (N + ...)> ids{};
    std::size_t at = 0;
    auto append = [&](const auto& part) {
        for (int id : part)
            ids[at++] = id;
    };
    (append(parts), ...);
    return ids;
}

template <std::size_t N> constexpr bool AllDifferent(const std::array<int, N>& ids)
{
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            if (ids[i] == ids[j])
                return false;
    return true;
}

} // namespace detail

// Macro page: buttons, options, columns and messages; the key test's key line.
inline constexpr int kMacroTooManyMacros = 2700;
inline constexpr int kMacroTooManyEvents = 2701;
inline constexpr int kMacroFileUnreadable = 2702;
inline constexpr int kMacroFileTooLarge = 2703;
inline constexpr int kMacroFileDamaged = 2704;
inline constexpr int kMacroFileNoMacro = 2705;
inline constexpr int kMacroFileTooManyEvents = 2706;
inline constexpr int kMacroImportTitle = 2707;
inline constexpr int kMacroSaveTitle = 2708;
inline constexpr int kMacroNew = 2709;
inline constexpr int kMacroDelete = 2710;
inline constexpr int kMacroCopy = 2711;
inline constexpr int kMacroImport = 2712;
inline constexpr int kMacroExport = 2713;
inline constexpr int kMacroRename = 2714;
inline constexpr int kMacroPaste = 2715;
inline constexpr int kMacroKeyOption = 2716;
inline constexpr int kMacroMouseOption = 2717;
inline constexpr int kMacroTextOption = 2718;
inline constexpr int kMacroInsert = 2719;
inline constexpr int kMacroPlayTimes = 2720;
inline constexpr int kMacroDelayMeasured = 2721;
inline constexpr int kMacroDelayNone = 2722;
inline constexpr int kMacroDelayFixed = 2723;
inline constexpr int kMacroStartRecording = 2724;
inline constexpr int kMacroStopRecording = 2725;
inline constexpr int kMacroMoveUp = 2726;
inline constexpr int kMacroMoveDown = 2727;
inline constexpr int kMacroDeleteEvent = 2728;
inline constexpr int kMacroClearEvents = 2729;
inline constexpr int kMacroSave = 2730;
inline constexpr int kMacroColumnEvent = 2731;
inline constexpr int kMacroColumnType = 2732;
inline constexpr int kMacroColumnValue = 2733;
inline constexpr int kMacroColumnDelay = 2734;
inline constexpr int kMacroTypeKeyDown = 2735;
inline constexpr int kMacroTypeKeyUp = 2736;
inline constexpr int kMacroTypeMouseDown = 2737;
inline constexpr int kMacroTypeMouseUp = 2738;
inline constexpr int kMacroRecordingHint = 2739;
inline constexpr int kMacroRecordingFull = 2740;
inline constexpr int kKeyTestKeyInfo = 2741;
inline constexpr int kKeyTestHint = 2742;
// The text option of the macro page: a character no key of a US layout types ("%1").
inline constexpr int kMacroTextUntypable = 2743;
// Profiles that follow the application in front: the rules dialog, its menu items and the
// settings page's switch.
inline constexpr int kAppRulesMenu = 3000;
inline constexpr int kAppFollowSwitch = 3001;
inline constexpr int kAppRulesTitle = 3002;
inline constexpr int kAppRulesApplication = 3003;
inline constexpr int kAppRulesTitlePattern = 3004;
inline constexpr int kAppRulesProfile = 3005;
inline constexpr int kAppRulesOther = 3006;
inline constexpr int kAppRulesKeep = 3007;
inline constexpr int kAppRulesAdd = 3008;
inline constexpr int kAppRulesRemove = 3009;
inline constexpr int kAppRulesPick = 3010;
inline constexpr int kAppRulesPicking = 3011;
inline constexpr int kAppRulesBroken = 3012;
inline constexpr int kAppFeedX11 = 3013;
inline constexpr int kAppFeedBusOnly = 3014;
inline constexpr int kAppFeedNone = 3015;
inline constexpr int kAppRulesCannotSave = 3016;
inline constexpr int kAppRulesNothingPicked = 3017;
inline constexpr int kAppRulesSection = 3018;
inline constexpr int kAppRulesUnreadable = 3019;
inline constexpr int kAppRulesUp = 3020;
inline constexpr int kAppRulesDown = 3021;

inline constexpr int kMacroTextFirst = 2700;
inline constexpr int kMacroTextCount = 44;

// Every id of the dialog section; each must be present in every shipped language file.
inline constexpr auto kAll = detail::Join(
    std::array{kTooltipMaximise, kTooltipMinimise, kTrayMenuExit, kTooltipClose, kTooltipCloseExitModeTwo,
               kTooltipWebsite, kTooltipUserGuide, kTooltipForum, kButtonSoftwareUpdate,
               kButtonFirmwareUpdate},
    std::array{kMessageBoxOk, kButtonApply, kMessageBoxAccept, kMessageBoxCancel, kButtonReset, kButtonClose},
    std::array{kMenuDeleteProfile, kMenuRenameProfile, kMenuNewProfile, kProfileNamePrefix,
               kDeleteLastProfileTitle, kDeleteLastProfileMessage},
    detail::Range<kProfileTextFirst, kProfileTextCount>(),
    std::array{kTabCustomKeys, kTabPerformance, kTabAdvancedKeys, kTabMacros, kTabLighting, kTabSettings},
    detail::Range<kTickRateFirst, kTickRateCount>(), detail::Range<kDebounceFirst, kDebounceCount>(),
    detail::Range<kReportRateFirst, kReportRateCount>(),
    detail::Range<kTachyonModeFirst, kTachyonModeCount>(),
    std::array{kTooltipResetKey, kTooltipKeyPreset, kTooltipResetAllKeys, kResetAllKeysMessage,
               kResetAllKeysTitle},
    detail::Range<kKeyPresetFirst, kKeyPresetCount>(), detail::Range<kLayerFirst, kLayerCount>(),
    detail::Range<kKeyCategoryFirst, kKeyCategoryCount>(), std::array{kSystemStandardLayer},
    detail::Range<kMouseActionFirst, kMouseActionCount>(),
    std::array{kResetAllAdvancedMessage, kResetAllAdvancedTitle, kHelpTitleDks, kHelpTitleMt, kHelpTitleTgl},
    detail::Range<kHelpBodyDksFirst, kHelpBodyCount>(), detail::Range<kHelpBodyMtFirst, kHelpBodyCount>(),
    detail::Range<kHelpBodyTglFirst, kHelpBodyCount>(),
    std::array{kTravelPickerTitle, kAdvancedKeyMissingKeyMessage, kAdvancedKeyTitle},
    detail::Range<kSocdModeFirst, kSocdModeCount>(), detail::Range<kOksModeFirst, kOksModeCount>(),
    detail::Range<kSocdModeHintFirst, kSocdModeCount>(), detail::Range<kOksModeHintFirst, kOksModeCount>(),
    std::array{kAdvancedKeyModeCaption, kAdvancedDeleteTooltip, kAdvancedHelp, kAdvancedHoldTime, kAdvancedTapKey,
               kAdvancedHoldKey, kAdvancedToggleKey, kAdvancedPickKey, kAdvancedPickPair, kAdvancedSameKeys, kKeyCheckCaption, kKeyCheckHint},
    detail::Range<kPerfPresetFirst, kPerfPresetCount>(),
    std::array{kCalibrationStart, kCalibrationStop, kNoticeSelectKeys, kNoKeySelectedTitle,
               kNoKeySelectedMessage, kSwitchTypeUltra, kSwitchTypeCore, kSwitchTypeVx28},
    std::array{kFactoryResetMessage, kFactoryResetTitle},
    std::array{kInsertBefore, kInsertAfter, kNewMacroPrefix, kExportNoMacroMessage, kExportNoMacroCaption,
               kRecordingTitle, kRecordingRefused, kRecordingNearlyFull, kMacroEventsChanged},
    detail::Range<kMacroMouseButtonFirst, kMacroMouseButtonCount>(),
    std::array{kSelectAllKeys, kClearKeySelection, kInvertKeySelection, kLightingCaptionSwitch,
               kLightingCaptionModes, kLightingCaptionColour, kLightingCaptionKeySelection,
               kLightingLabelBrightness, kLightingLabelSpeed, kLightingLabelDirection},
    detail::Range<kColourSchemeFirst, kColourSchemeCount>(),
    detail::Range<kLightModeNameFirst, kLightModeNameCount>(),
    std::array{kMusicLabelForeground, kMusicLabelSensitivity, kMusicLabelBackground,
               kMusicLabelBackgroundBrightness, kMusicEffectLevelMeter, kMusicEffectRainbowBands,
               kMusicEffectReverseRainbow, kMusicEffectColourWheel, kMusicEffectColourCycle,
               kMusicEffectWhite, kMusicEffectRed, kMusicEffectOrange, kMusicEffectYellow, kMusicEffectGreen,
               kMusicEffectNone, kMusicEffectBlue, kMusicNoSoundServer, kMusicNoPlaybackDevice},
    std::array{kKeyTestTitle, kStatusNoKeyboard, kStatusReadingKeyboard},
    std::array{kUpdateTitleSoftware, kUpdateTitleFirmware, kUpdateUpToDate, kUpdateNewVersion, kUpdateAskNow,
               kRecoveryCh375Prompt, kRecoveryHidPrompt},
    detail::Range<kFlashPhaseFirst, kFlashPhaseCount>(),
    std::array{kUpdateProgramVersion, kUpdateFirmwareVersion, kUpdateCheckButton, kUpdatePackageRefused,
               kUpdateInstallByHand, kUpdateDownloading},
    std::array{kStoreCannotSave, kStoreReasonCannotOpen, kStoreReasonNotADatabase, kStoreReasonDamaged,
               kStoreReasonReadOnly, kStoreReasonMissingTable, kStoreReasonDiskFull, kStoreReasonWriteFailed,
               kStoreCannotSaveTitle},
    std::array{kHidAccessTitle, kHidAccessHelp},
    std::array{kKeyboardCannotTakeChange, kKeyboardCannotTakeChangeTitle, kStoreOfferFreshFile,
               kStoreFreshFileMade, kStoreFreshFileRefused, kBootloaderFoundNotice},
    std::array{kSettingsLanguage, kSettingsStartup, kSettingsAutorun, kSettingsStartMinimised,
               kSettingsCloseButton, kSettingsCloseHides, kSettingsCloseExits, kSettingsLightingSdk,
               kSettingsLightingSdkSwitch, kSettingsLightingSdkFailed},
    std::array{kSimMenuButton, kSimMenuPlug, kSimMenuUnplug, kSimMenuPressKey, kSimMenuSwitchLayer,
               kSimMenuLayerItem, kSimPressKeyTitle, kSimPressKeyKey, kSimPressKeyDepth, kSimPressKeyRelease,
               kSimMenuBadge},
    std::array{kPerfActuationPoint, kPerfRapidTrigger, kPerfSeparateSensitivity, kPerfSensitivity,
               kPerfPressSensitivity, kPerfReleaseSensitivity, kPerfContinuousRapidTrigger,
               kPerfBottomRapidTrigger, kPerfDeadZones, kPerfSwitchType, kPerfResetSwitchType,
               kPerfResetPerformance, kPerfLiveTravel, kPerfMinimum, kPerfQuickActuation, kPerfPresetPlaceholder,
               kSimMenuSwitchBank, kSimMenuBankItem, kSimMenuCalibrate, kSimMenuUnplugBootloader,
               kSimMenuPlugBootloader},
    std::array{kLightingPaintAll, kLightingEraser, kLightingPickColour, kLightingPaintHint,
               kLightingSchemesUnavailable, kLightingSchemeMissing, kLightingNotRgb, kLightingColourful},
    std::array{kAppRulesMenu, kAppFollowSwitch, kAppRulesTitle, kAppRulesApplication, kAppRulesTitlePattern, kAppRulesProfile, kAppRulesOther, kAppRulesKeep, kAppRulesAdd, kAppRulesRemove, kAppRulesPick, kAppRulesPicking, kAppRulesBroken, kAppFeedX11, kAppFeedBusOnly, kAppFeedNone, kAppRulesCannotSave, kAppRulesNothingPicked, kAppRulesSection, kAppRulesUnreadable, kAppRulesUp, kAppRulesDown},
    detail::Range<kMacroTextFirst, kMacroTextCount>());

// Two constants of one id would make one of two texts silently win.
static_assert(detail::AllDifferent(kAll), "a text id is listed twice");

} // namespace kx::text_id
