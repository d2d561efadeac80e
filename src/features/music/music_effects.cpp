// The music picture's effects: palette bands, hue wheels and ramps, single colours and the
// running rainbow.
#include "features/music/music_effects.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kx::music {

namespace {

// Red goes in the low byte, then green, then blue at bit 16, each masked to 8 bits: Pack(255, 128,
// 0) is 0x0080FF.
constexpr std::uint32_t Pack(int red, int green, int blue)
{
    return static_cast<std::uint32_t>(red & 0xFF) | (static_cast<std::uint32_t>(green & 0xFF) << 8) |
           (static_cast<std::uint32_t>(blue & 0xFF) << 16);
}

struct Colour
{
    int red;
    int green;
    int blue;
};

constexpr Colour kRed{255, 0, 0};
constexpr Colour kYellow{255, 255, 0};
constexpr Colour kGreen{0, 255, 0};
constexpr Colour kCyan{0, 255, 255};
constexpr Colour kBlue{0, 0, 255};
constexpr Colour kMagenta{255, 0, 255};
constexpr Colour kWhite{255, 255, 255};

struct Palette
{
    int type;
    int size;
    Colour entries[6];
};

// RenderEffect tries these palettes first for a type. FillBands reads only the first size entries.
constexpr Palette kPalettes[] = {
    {effect::kBandsLevel, 3, {kGreen, kYellow, kRed}},
    {effect::kBandsRainbow, 6, {kRed, kYellow, kGreen, kCyan, kBlue, kMagenta}},
    {effect::kBandsReverse, 6, {kMagenta, kBlue, kCyan, kGreen, kYellow, kRed}},
    {effect::kBandsGreenWhiteRed, 3, {kGreen, kWhite, kRed}},
    {effect::kBandsBlueCyanWhite, 3, {kBlue, kCyan, kWhite}},
    {effect::kBandsRedWhiteBlue, 3, {kRed, kWhite, kBlue}},
};

// The single-colour effects 6 .. 13.
constexpr Colour kSingleColours[] = {
    kWhite, kRed, {255, 64, 0}, kYellow, kGreen, kBlue, kCyan, {64, 0, 255},
};

constexpr double kDegreesPerRadian = 57.295827908797776;
constexpr double kRainbowStep = 1.4117647;
constexpr double kRainbowPhase = 2.0933335;
constexpr double kTwoPi = 2 * 3.14;

// Each channel times the brightness byte c, over 256.
std::uint32_t Scaled(const Colour& colour, int c)
{
    // At brightness 255, a channel of 255 becomes 254, because the product is divided by 256.
    return Pack(colour.red * c / 256, colour.green * c / 256, colour.blue * c / 256);
}

const Palette* PaletteOf(int type)
{
    for (const Palette& palette : kPalettes)
        if (palette.type == type)
            return &palette;
    return nullptr;
}

void FillBands(const Palette& palette, int c, LevelImage& image)
{
    const int n = palette.size;
    std::array<std::uint32_t, 6> scaled{};
    for (int e = 0; e < n; ++e)
        scaled[static_cast<std::size_t>(e)] = Scaled(palette.entries[e], c);
    for (int i = 1; i < kImageRows; ++i) {
        // Entries run from the last at the top to the first at the bottom. With 3 entries, rows
        // 1..21 take entry 2, rows 22..42 entry 1 and rows 43..63 entry 0.
        const int entry = std::clamp(static_cast<int>(n - n * i / 63.0), 0, n - 1);
        std::fill_n(image.begin() + PixelIndex(i, 0), kImageColumns, scaled[static_cast<std::size_t>(entry)]);
    }
    // Row 0 is the centre bar: the palette runs outwards from the middle both ways.
    for (int j = 0; j < kImageColumns; ++j) {
        // With 3 entries, column 0 takes entry 2 and column 127 entry 0, while column 128 takes 0
        // and column 255 takes 2. So the first entry sits in the middle and the last at both ends.
        const int entry = j < 128 ? std::min(static_cast<int>(n - n * j / 128.0), n - 1) : (j - 128) * n / 128;
        image[static_cast<std::size_t>(j)] = scaled[static_cast<std::size_t>(std::clamp(entry, 0, n - 1))];
    }
}

// The angle part of a hue wheel for each pixel: truncate(atan2 in degrees + 180) mod 360 around
// (centre row, column 128). Worked out once; the wheel turns by the hue alone.
using AngleTable = std::array<std::int16_t, kImagePixels>;

AngleTable MakeAngles(int centreRow)
{
    AngleTable angles{};
    for (int i = 0; i < kImageRows; ++i) {
        for (int j = 0; j < kImageColumns; ++j) {
            // atan2 in degrees spans about -180..180; adding 180 and taking mod 360 folds 360 back
            // to 0. A pixel on the centre row to its right gets 180. For centre row 64 every row
            // lies above, so all angles fall in 0..179.
            const double degrees = std::atan2(i - centreRow, j - 128) * kDegreesPerRadian;
            angles[static_cast<std::size_t>(PixelIndex(i, j))] =
                static_cast<std::int16_t>(static_cast<int>(degrees + 180) % 360);
        }
    }
    return angles;
}

const AngleTable& AnglesAround(int centreRow)
{
    // Each table is built once, on first use. Any centre row other than 32 gets the bottom table.
    static const AngleTable middle = MakeAngles(32);
    static const AngleTable bottom = MakeAngles(64);
    return centreRow == 32 ? middle : bottom;
}

void FillWheel(int centreRow, int c, float hue, LevelImage& image)
{
    // One colour per angle for this frame, already turned by the hue (HsvColour takes the hue
    // mod 360), then a look-up per pixel. hue >= 0, so truncate(angle + hue) = angle +
    // truncate(hue).
    const int turn = static_cast<int>(hue);
    std::array<std::uint32_t, 360> wheel{};
    for (int angle = 0; angle < 360; ++angle)
        wheel[static_cast<std::size_t>(angle)] = HsvColour(angle + turn, 255, c);
    const AngleTable& angles = AnglesAround(centreRow);
    for (int p = 0; p < kImagePixels; ++p)
        image[static_cast<std::size_t>(p)] = wheel[static_cast<std::size_t>(angles[static_cast<std::size_t>(p)])];
}

// The running rainbow's three waves, truncate((sin(θ + phase) + 1) · 127), for every whole
// degree step k rem 360 (-359 .. 359) it can take: worked out once, the same doubles as the
// formula gives, so a frame looks them up instead of taking 768 sines.
constexpr int kWaveSteps = 2 * 360 - 1;
using RainbowWaves = std::array<std::array<std::uint8_t, 3>, kWaveSteps>;

RainbowWaves MakeRainbowWaves()
{
    RainbowWaves waves{};
    for (int r = -359; r <= 359; ++r) {
        const double theta = r / 360.0 * kTwoPi;
        auto& wave = waves[static_cast<std::size_t>(r + 359)];
        wave[0] = static_cast<std::uint8_t>(static_cast<int>((std::sin(theta) + 1) * 127));
        wave[1] = static_cast<std::uint8_t>(static_cast<int>((std::sin(theta - kRainbowPhase) + 1) * 127));
        wave[2] = static_cast<std::uint8_t>(static_cast<int>((std::sin(theta + kRainbowPhase) + 1) * 127));
    }
    return waves;
}

std::uint32_t RainbowAt(int column, float hue, int c)
{
    static const RainbowWaves waves = MakeRainbowWaves();
    // The cast truncates toward zero, and the C++ remainder keeps the sign, so k % 360 lies in
    // -359..359 and adding 359 gives 0..718. Column 0 with hue 10 gives k = -10, which is index
    // 349.
    const int k = static_cast<int>(kRainbowStep * column - hue);
    const auto& wave = waves[static_cast<std::size_t>(k % 360 + 359)];
    // A wave byte of 254 at c 255 gives a channel of 253.
    return Pack(c * wave[0] / 256, c * wave[1] / 256, c * wave[2] / 256);
}

// Row 0 must already be drawn, because every other row becomes a copy of it.
void FillRowsLikeFirst(LevelImage& image)
{
    for (int i = 1; i < kImageRows; ++i)
        std::copy_n(image.begin(), kImageColumns, image.begin() + PixelIndex(i, 0));
}

} // namespace

std::uint32_t HsvColour(int hue, int saturation, int value)
{
    // Negative hues wrap too: -30 gives 330.
    const int h = ((hue % 360) + 360) % 360;
    const int s = std::clamp(saturation, 0, 255);
    const int v = std::clamp(value, 0, 255);
    // Zero saturation gives the grey of level v, whatever the hue.
    if (s == 0)
        return Pack(v, v, v);
    const int region = h / 60;
    // rest is the position inside the 60-degree region, scaled to 0..255. Hue 90 at full
    // saturation and value gives region 1, rest 127, q 128 and t 127, so Pack(q, v, p) is (128,
    // 255, 0).
    const int rest = (h - region * 60) * 255 / 60;
    const int p = v * (255 - s) / 255;
    const int q = v * (255 - s * rest / 255) / 255;
    const int t = v * (255 - s * (255 - rest) / 255) / 255;
    switch (region) {
    case 0:
        return Pack(v, t, p);
    case 1:
        return Pack(q, v, p);
    case 2:
        return Pack(p, v, t);
    case 3:
        return Pack(p, q, v);
    case 4:
        return Pack(t, p, v);
    default:
        return Pack(v, p, q);
    }
}

bool EffectMovesWithHue(int type)
{
    // These are the six types whose rendering reads hue; every other type draws the same image for
    // any hue.
    switch (type) {
    case effect::kHueWheel:
    case effect::kHueCycle:
    case effect::kRunningRainbow:
    case effect::kHueRamp:
    case effect::kHueWheelBottom:
    case effect::kRainbowColour:
        return true;
    default:
        return false;
    }
}

void RenderEffect(int type, int brightness, float hue, LevelImage& image)
{
    // Brightness is a percentage clamped to 0..100; 50 gives c 127.
    const int c = static_cast<int>(2.55 * std::clamp(brightness, 0, 100));
    // Palette types are tried first, then the single-colour range, then the switch. A type that
    // matches none fills the image with black.
    if (const Palette* palette = PaletteOf(type)) {
        FillBands(*palette, c, image);
        return;
    }
    if (type >= effect::kWhite && type <= effect::kViolet) {
        image.fill(Scaled(kSingleColours[type - effect::kWhite], c));
        return;
    }
    switch (type) {
    case effect::kHueWheel:
        FillWheel(32, c, hue, image);
        return;
    case effect::kHueWheelBottom:
        FillWheel(64, c, hue, image);
        return;
    case effect::kHueCycle:
        image.fill(HsvColour(static_cast<int>(hue), 255, c));
        return;
    case effect::kRunningRainbow:
        for (int j = 0; j < kImageColumns; ++j)
            image[static_cast<std::size_t>(j)] = RainbowAt(j, hue, c);
        FillRowsLikeFirst(image);
        return;
    case effect::kHueRamp:
        // With hue 0, column 0 gets hue 256 and column 255 gets hue 1, so the ramp runs backwards
        // along the columns and shifts with hue.
        for (int j = 0; j < kImageColumns; ++j)
            image[static_cast<std::size_t>(j)] = HsvColour(static_cast<int>(256 - j + hue) % 360, 255, c);
        FillRowsLikeFirst(image);
        return;
    case effect::kRainbowColour:
        // The whole image takes the rainbow colour of column 1.
        image.fill(RainbowAt(1, hue, c));
        return;
    default:
        image.fill(0);
        return;
    }
}

} // namespace kx::music
