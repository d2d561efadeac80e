// The light bytes of the settings-block write frame.
#include "protocol/light_settings_codec.h"

#include <algorithm>

namespace kx {

namespace {

std::uint8_t Byte(int value, int maximum)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, maximum));
}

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
    frame[kSpeed] = static_cast<std::uint8_t>(light_mode::kMaxSpeed - Byte(light.speed, light_mode::kMaxSpeed));
    frame[kDirection] = Flag(light.direction);
    frame[kColourful] = Flag(light.colourful);
    frame[kColourIndex] = Byte(light.colourIndex, 0xFF);
    frame[kRed] = static_cast<std::uint8_t>(light.colour & 0xFF);
    frame[kGreen] = static_cast<std::uint8_t>((light.colour >> 8) & 0xFF);
    frame[kBlue] = static_cast<std::uint8_t>((light.colour >> 16) & 0xFF);
}

Frame LightSettingsWriteFrame(const Frame& readReply, const LightSettings& light)
{
    Frame frame = SettingsBlockWriteBase(readReply);
    PutLightBytes(frame, light);
    return frame;
}

} // namespace kx
