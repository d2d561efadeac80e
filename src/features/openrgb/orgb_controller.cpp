// The controller-data block: each field written only from the protocol version that has it.
#include "features/openrgb/orgb_controller.h"

#include <algorithm>
#include <limits>

namespace kx::orgb {

namespace {

// Counts on the wire are u16; a description never holds more (the keyboards have ~100 keys).
std::uint16_t Count(std::size_t size)
{
    // Sizes above 65535 are cut to 65535 (70000 becomes 65535), and every caller then writes only
    // that many entries, so a count on the wire always matches the entries after it.
    return static_cast<std::uint16_t>(std::min<std::size_t>(size, std::numeric_limits<std::uint16_t>::max()));
}

void WriteColours(ByteWriter& out, const std::vector<Rgb>& colours)
{
    // Writes the clamped count and then exactly that many colours, so a longer list is cut rather
    // than sent with a count that disagrees with its entries.
    const std::uint16_t count = Count(colours.size());
    out.U16(count);
    for (std::size_t i = 0; i < count; ++i)
        out.Colour(colours[i]);
}

void WriteMatrix(ByteWriter& out, const std::optional<MatrixMap>& matrix)
{
    if (!matrix) {
        out.U16(0);
        return;
    }
    // The product is taken in size_t, so two u32 sides cannot wrap before the limit check below.
    const std::size_t cellCount = static_cast<std::size_t>(matrix->height) * matrix->width;
    // The length field is u16 and holds 8 + 4 per cell, so at most (65535 - 8) / 4 = 16381 cells
    // fit; a 6 by 22 map has 132 cells and a length of 536.
    if (cellCount > (std::numeric_limits<std::uint16_t>::max() - 8) / 4) {
        out.U16(0); // too big for the length field: sent as a zone without a map
        return;
    }
    // The length counts the height and width fields and the cells.
    out.U16(static_cast<std::uint16_t>(8 + 4 * cellCount));
    out.U32(matrix->height);
    out.U32(matrix->width);
    // A cells list shorter than height * width is padded with kNoLed, so the bytes written always
    // match the length field.
    for (std::size_t i = 0; i < cellCount; ++i)
        out.U32(i < matrix->cells.size() ? matrix->cells[i] : kNoLed);
}

void WriteZone(ByteWriter& out, const ZoneData& zone, std::uint32_t version)
{
    out.String(zone.name);
    out.I32(zone.type);
    out.U32(zone.ledsMin);
    out.U32(zone.ledsMax);
    out.U32(zone.ledsCount);
    WriteMatrix(out, zone.matrix);
    // Segments exist only from version 4 and zone flags only from version 5; a client reading an
    // older layout expects neither, so writing them would shift every later field.
    if (version >= 4) {
        out.U16(Count(zone.segments.size()));
        for (std::size_t i = 0; i < Count(zone.segments.size()); ++i) {
            const SegmentData& segment = zone.segments[i];
            out.String(segment.name);
            out.I32(segment.type);
            out.U32(segment.startIndex);
            out.U32(segment.ledCount);
        }
    }
    if (version >= 5)
        out.U32(zone.flags);
}

} // namespace

// The field order must stay identical to ReadMode, including the two version 3 gates, since
// update-mode requests arrive in the same layout.
void WriteMode(ByteWriter& out, const ModeData& mode, std::uint32_t version)
{
    out.String(mode.name);
    out.I32(mode.value);
    out.U32(mode.flags);
    out.U32(mode.speedMin);
    out.U32(mode.speedMax);
    if (version >= 3) {
        out.U32(mode.brightnessMin);
        out.U32(mode.brightnessMax);
    }
    out.U32(mode.coloursMin);
    out.U32(mode.coloursMax);
    out.U32(mode.speed);
    if (version >= 3)
        out.U32(mode.brightness);
    out.U32(mode.direction);
    out.U32(mode.colourMode);
    WriteColours(out, mode.colours);
}

// Mirrors WriteMode field for field; it does not check for a short body itself, and the caller
// checks the reader once all fields are read.
ModeData ReadMode(ByteReader& in, std::uint32_t version)
{
    ModeData mode;
    mode.name = in.String();
    mode.value = in.I32();
    mode.flags = in.U32();
    mode.speedMin = in.U32();
    mode.speedMax = in.U32();
    if (version >= 3) {
        mode.brightnessMin = in.U32();
        mode.brightnessMax = in.U32();
    }
    mode.coloursMin = in.U32();
    mode.coloursMax = in.U32();
    mode.speed = in.U32();
    if (version >= 3)
        mode.brightness = in.U32();
    mode.direction = in.U32();
    mode.colourMode = in.U32();
    mode.colours = in.Colours();
    return mode;
}

namespace {

// Clamping between the smaller and larger bound handles both orders: with bounds 10 and 1, an
// asked 20 becomes 10 and an asked 0 becomes 1.
std::uint32_t ClampBetween(std::uint32_t value, std::uint32_t a, std::uint32_t b)
{
    // Some devices count their speed downwards (min above max).
    return std::clamp(value, std::min(a, b), std::max(a, b));
}

// A direction value outside the six known ones is reported as not offered, so the offered
// direction stays.
bool DirectionOffered(std::uint32_t flags, std::uint32_t asked)
{
    switch (asked) {
    case direction::kLeft:
    case direction::kRight:
        return (flags & mode_flag::kDirectionLeftRight) != 0;
    case direction::kUp:
    case direction::kDown:
        return (flags & mode_flag::kDirectionUpDown) != 0;
    case direction::kHorizontal:
    case direction::kVertical:
        return (flags & mode_flag::kDirectionHorizontalVertical) != 0;
    default:
        return false;
    }
}

bool ColourModeOffered(std::uint32_t flags, std::uint32_t asked)
{
    // kNone needs no flag and is always accepted; unknown colour modes are refused.
    switch (asked) {
    case colour_mode::kNone:
        return true;
    case colour_mode::kPerLed:
        return (flags & mode_flag::kPerLedColour) != 0;
    case colour_mode::kModeSpecific:
        return (flags & mode_flag::kModeSpecificColour) != 0;
    case colour_mode::kRandom:
        return (flags & mode_flag::kRandomColour) != 0;
    default:
        return false;
    }
}

} // namespace

ModeData ClientModeWithin(const ModeData& offered, const ModeData& asked)
{
    // Starting from a copy of the offered mode is what keeps name, value, flags and limits out of
    // the client's reach; only the fields checked below may change.
    ModeData mode = offered;
    // Speed and brightness are taken only when the mode's flags say it has them; otherwise the
    // offered values stay even if the client sent others.
    if (offered.flags & mode_flag::kSpeed)
        mode.speed = ClampBetween(asked.speed, offered.speedMin, offered.speedMax);
    if (offered.flags & mode_flag::kBrightness)
        mode.brightness = ClampBetween(asked.brightness, offered.brightnessMin, offered.brightnessMax);
    if (DirectionOffered(offered.flags, asked.direction))
        mode.direction = asked.direction;
    if (ColourModeOffered(offered.flags, asked.colourMode))
        mode.colourMode = asked.colourMode;
    // Colours are taken only when the mode has colours and the count fits its range: with
    // coloursMin 1 and coloursMax 2, three asked colours leave the offered ones in place.
    if (offered.coloursMax > 0 && asked.colours.size() >= offered.coloursMin &&
        asked.colours.size() <= offered.coloursMax)
        mode.colours = asked.colours;
    return mode;
}

std::vector<std::uint8_t> EncodeControllerData(const ControllerData& controller, std::uint32_t version)
{
    // A client asking for a newer layout than this program knows gets the newest known one.
    version = std::min(version, kNewestLayoutVersion);
    ByteWriter out;
    // Placeholder patched at the end; the size counts these four bytes as well.
    out.U32(0); // the block's total size, filled in at the end
    out.I32(controller.type);
    out.String(controller.name);
    if (version >= 1)
        out.String(controller.vendor);
    out.String(controller.description);
    out.String(controller.version);
    out.String(controller.serial);
    out.String(controller.location);

    out.U16(Count(controller.modes.size()));
    // The active mode index sits between the mode count and the modes themselves.
    out.I32(controller.activeMode);
    for (std::size_t i = 0; i < Count(controller.modes.size()); ++i)
        WriteMode(out, controller.modes[i], version);

    out.U16(Count(controller.zones.size()));
    for (std::size_t i = 0; i < Count(controller.zones.size()); ++i)
        WriteZone(out, controller.zones[i], version);

    out.U16(Count(controller.leds.size()));
    for (std::size_t i = 0; i < Count(controller.leds.size()); ++i) {
        out.String(controller.leds[i].name);
        out.U32(controller.leds[i].value);
    }

    WriteColours(out, controller.colours);

    // LED display names and controller flags follow the colours only in version 5 layouts.
    if (version >= 5) {
        out.U16(Count(controller.ledDisplayNames.size()));
        for (std::size_t i = 0; i < Count(controller.ledDisplayNames.size()); ++i)
            out.String(controller.ledDisplayNames[i]);
        out.U32(controller.flags);
    }
    // Patched last, once the whole block is written, so the size covers every field for the chosen
    // version.
    out.PatchU32(0, static_cast<std::uint32_t>(out.Size()));
    return out.Take();
}

} // namespace kx::orgb
