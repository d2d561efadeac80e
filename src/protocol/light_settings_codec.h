// The light settings in the keyboard's 32-byte settings block (block offsets 8 .. 16, write-frame
// bytes 17 .. 25): mode, brightness, speed, direction, colourful, colour index and the colour.
// The block is read and written back as a whole; the device-option bytes (13 .. 16) and every
// other byte go back as read.
#pragma once

#include "protocol/device_options_codec.h"

#include <cstdint>

namespace kx {

namespace settings_block {
// Light bytes of the write frame.
inline constexpr std::size_t kLightMode = 17;
inline constexpr std::size_t kBrightness = 18;
inline constexpr std::size_t kSpeed = 19; // the keyboard's speed: 4 - the speed shown
inline constexpr std::size_t kDirection = 20;
inline constexpr std::size_t kColourful = 21;
inline constexpr std::size_t kColourIndex = 22;
inline constexpr std::size_t kRed = 23;
inline constexpr std::size_t kGreen = 24;
inline constexpr std::size_t kBlue = 25;
} // namespace settings_block

namespace light_mode {
inline constexpr int kUser = 0;    // per-key colours
inline constexpr int kMusic = 128; // lighting that follows the music
inline constexpr int kOff = 255;
inline constexpr int kMaxSpeed = 4; // the speed control spans 0 .. 4
inline constexpr int kMaxBrightness = 255;
} // namespace light_mode

// One light mode's parameters as they go out. Every value is held inside what its byte can
// carry before it is written, so a damaged row never spills into a neighbouring setting.
struct LightSettings
{
    int mode = 0;       // low 8 bits are sent
    int brightness = 0; // 0 .. 255 (the layout's maximum is the page's business)
    int speed = 0;      // 0 .. 4 as the page shows it
    int direction = 0;  // 0 or 1
    int colourful = 0;  // 0 or 1
    int colourIndex = 0;
    std::uint32_t colour = 0; // packed; bits above 23 are ignored
};

// The light settings a settings-block read reply carries (the speed as the page shows it).
LightSettings LightSettingsOfReply(const Frame& readReply);
// Puts the light bytes into a write frame.
void PutLightBytes(Frame& writeFrame, const LightSettings& light);
// The write frame for the light settings built from the settings-block read reply.
Frame LightSettingsWriteFrame(const Frame& readReply, const LightSettings& light);

} // namespace kx
