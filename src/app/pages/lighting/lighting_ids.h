// Control ids of the lighting page.
#pragma once

namespace kx::light_control {
// Each id here is distinct. The page finds its controls again by passing these numbers to
// dialog.GetControl.
inline constexpr int kPicture = 136;
inline constexpr int kSchemeBox = 142;
inline constexpr int kReset = 143;
inline constexpr int kSwitchLabel = 144;
inline constexpr int kModesLabel = 145;
inline constexpr int kColourLabel = 146;
inline constexpr int kKeySelectionLabel = 147;
inline constexpr int kSwitch = 148;
inline constexpr int kModeList = 149;
inline constexpr int kBrightnessLabel = 150;
inline constexpr int kSpeedLabel = 151;
inline constexpr int kBrightness = 152;
inline constexpr int kDirectionLabel = 153;
inline constexpr int kSpeed = 154;
inline constexpr int kBrightnessValue = 155;
// Direction buttons come in pairs: right/left and top/bottom here, within/outside and
// clockwise/anticlockwise at 200 to 203.
inline constexpr int kRight = 156;
inline constexpr int kLeft = 157;
inline constexpr int kTop = 158;
inline constexpr int kBottom = 159;
inline constexpr int kColourful = 160;
inline constexpr int kPaintAll = 161;
inline constexpr int kEraser = 162;
inline constexpr int kPickColour = 163;
inline constexpr int kPaintHint = 164;
inline constexpr int kWheel = 165;
inline constexpr int kRedLabel = 166;
inline constexpr int kGreenLabel = 167;
inline constexpr int kBlueLabel = 168;
inline constexpr int kRed = 169;
inline constexpr int kGreen = 170;
inline constexpr int kBlue = 171;
inline constexpr int kColourButtonFirst = 172; // 25 buttons, 172 .. 196
// OnMessage treats ids from kColourButtonFirst up to kColourButtonFirst + kColourButtonCount - 1
// as colour buttons. So 197 is the first id after them.
inline constexpr int kColourButtonCount = 25;
inline constexpr int kClearSelection = 197;
inline constexpr int kInvertSelection = 198;
inline constexpr int kSelectAll = 199;
inline constexpr int kWithin = 200;
inline constexpr int kOutside = 201;
inline constexpr int kClockwise = 202;
inline constexpr int kAnticlockwise = 203;
// The direction buttons exclude each other.
inline constexpr int kDirectionGroup = 1;
// Item data of the colour-scheme box: scheme n is 201 + n.
inline constexpr int kSchemeDataBase = 201;
} // namespace kx::light_control
