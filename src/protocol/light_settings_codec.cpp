// The light bytes of the settings-block write frame.
#include "protocol/light_settings_codec.h"

#include <algorithm>

namespace kx {

namespace {

// Clamps into 0 .. maximum so an out-of-range value saturates instead of wrapping: 300 against 255
// gives 255, and -5 gives 0.
std::uint8_t Byte(int value, int maximum)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, maximum));
}

// Any nonzero value becomes 1, so a stray 2 still goes out as a set flag.
std::uint8_t Flag(int value)
{
    return value != 0 ? 1 : 0;
}

} // namespace

void PutLightBytes(Frame& frame, const LightSettings& light)
{
    using namespace settings_block;
    frame[kLightMode] = static_cast<std::uint8_t>(light.mode & 0xFF);
    frame[kBrightness] = Byte(light.brightness, light_mode::kMaxBrightness);
    // The keyboard counts speed the other way round: a shown speed of 1 goes out as 4 - 1 = 3, and
    // a shown 9 is clamped to 4 first and goes out as 0.
    frame[kSpeed] = static_cast<std::uint8_t>(light_mode::kMaxSpeed - Byte(light.speed, light_mode::kMaxSpeed));
    frame[kDirection] = Flag(light.direction);
    frame[kColourful] = Flag(light.colourful);
    frame[kColourIndex] = Byte(light.colourIndex, 0xFF);
    // Red sits in bits 0-7, green in 8-15 and blue in 16-23; the masks drop any bits above 23.
    frame[kRed] = static_cast<std::uint8_t>(light.colour & 0xFF);
    frame[kGreen] = static_cast<std::uint8_t>((light.colour >> 8) & 0xFF);
    frame[kBlue] = static_cast<std::uint8_t>((light.colour >> 16) & 0xFF);
}

LightSettings LightSettingsOfReply(const Frame& readReply)
{
    // A write frame is the reply moved up by one byte; the light bytes sit one lower in the reply.
    const auto at = [&](std::size_t writeByte) { return readReply[writeByte - 1]; };
    LightSettings light;
    light.mode = at(settings_block::kLightMode);
    light.brightness = at(settings_block::kBrightness);
    // The stored byte is capped at 4 before it is inverted, so a reply byte of 7 reads as speed 0
    // and never goes negative. The other light bytes are taken as they are.
    light.speed = light_mode::kMaxSpeed - std::min<int>(at(settings_block::kSpeed), light_mode::kMaxSpeed);
    light.direction = at(settings_block::kDirection);
    light.colourful = at(settings_block::kColourful);
    light.colourIndex = at(settings_block::kColourIndex);
    light.colour = static_cast<std::uint32_t>(at(settings_block::kRed)) |
                   (static_cast<std::uint32_t>(at(settings_block::kGreen)) << 8) |
                   (static_cast<std::uint32_t>(at(settings_block::kBlue)) << 16);
    return light;
}

Frame LightSettingsWriteFrame(const Frame& readReply, const LightSettings& light)
{
    Frame frame = SettingsBlockWriteBase(readReply);
    // This must follow the base, because PutLightBytes overwrites only write-frame bytes 17 .. 25
    // and leaves the rest as the base set them.
    PutLightBytes(frame, light);
    return frame;
}

} // namespace kx
