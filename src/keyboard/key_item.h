// The per-key records of a keyboard picture: layout item, performance values, calibration mark.
#pragma once

#include <QString>
#include <cstdint>

namespace kx {

// Colour of a key before any lighting is painted on it (packed: red in bits 0-7).
inline constexpr std::uint32_t kDefaultKeyColor = 0x232323;

// A key rectangle inside the keyboard drawing, right and bottom exclusive.
struct KeyRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool Intersects(const KeyRect& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    bool operator==(const KeyRect&) const = default;
};

// What a layout gives each keyboard picture for one key.
struct KeyItem
{
    QString label;
    QString desc;
    int keyCode = 0;
    KeyRect rect;
    QString icon;
    std::uint32_t color = kDefaultKeyColor;
};

// The eight performance values of a key; defaults are those of a new profile.
struct KeyPerfInfo
{
    int switchType = 3;
    int keyMode = 1; // bits 0-3 rapid-trigger mode, bits 4-7 the mode of a key pair
    int actuation = 75;
    int rtPress = 5;
    int rtRelease = 5;
    int deadzoneState = 0;
    int pressDeadzone = 0;
    int releaseDeadzone = 0;
    bool operator==(const KeyPerfInfo&) const = default;
};

// The bottom rapid-trigger setting of a key.
struct KeyBottomTrigger
{
    bool on = false;
    int value = 0;
    bool operator==(const KeyBottomTrigger&) const = default;
};

// What a calibration report said about a key.
struct KeyCalibration
{
    bool marked = false;
    int travel = 0;
    int status = 0;
    int digits = 0;
    int boundSpan = 0;
    bool operator==(const KeyCalibration&) const = default;
};

// Key test states of a key.
enum class KeyTestState
{
    Untested = 0,
    Released = 1,
    Held = 2,
};

// Everything a picture holds about one key.
struct KeyView
{
    KeyItem item;
    bool selected = false;
    int macroType = 0; // kind of the key's assignment, set with the label by the key pages
    KeyPerfInfo perf;
    KeyBottomTrigger bottomTrigger;
    int liveTravel = 0;
    KeyCalibration calibration;
    KeyTestState testState = KeyTestState::Untested;
};

// One key as the lighting page reads it back.
struct KeyColorState
{
    int keyCode = 0;
    bool selected = false;
    std::uint32_t color = 0;
    bool operator==(const KeyColorState&) const = default;
};

} // namespace kx
