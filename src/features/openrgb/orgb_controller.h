// A lighting device as the lighting SDK describes it (a "controller"): its modes, zones, LEDs and
// colours, and the controller-data block that carries it, laid out per protocol version.
#pragma once

#include "features/openrgb/orgb_wire.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kx::orgb {

// The protocol versions this program can lay out, and the one it offers clients.
inline constexpr std::uint32_t kNewestLayoutVersion = 5;
inline constexpr std::uint32_t kOfferedProtocolVersion = 5;

inline constexpr std::int32_t kDeviceTypeKeyboard = 5;

namespace zone_type {
inline constexpr std::int32_t kSingle = 0;
inline constexpr std::int32_t kLinear = 1;
inline constexpr std::int32_t kMatrix = 2;
} // namespace zone_type

namespace mode_flag {
inline constexpr std::uint32_t kSpeed = 1u << 0;
inline constexpr std::uint32_t kDirectionLeftRight = 1u << 1;
inline constexpr std::uint32_t kDirectionUpDown = 1u << 2;
inline constexpr std::uint32_t kDirectionHorizontalVertical = 1u << 3;
inline constexpr std::uint32_t kBrightness = 1u << 4;
inline constexpr std::uint32_t kPerLedColour = 1u << 5;
inline constexpr std::uint32_t kModeSpecificColour = 1u << 6;
inline constexpr std::uint32_t kRandomColour = 1u << 7;
inline constexpr std::uint32_t kManualSave = 1u << 8;
inline constexpr std::uint32_t kAutomaticSave = 1u << 9;
} // namespace mode_flag

namespace colour_mode {
inline constexpr std::uint32_t kNone = 0;
inline constexpr std::uint32_t kPerLed = 1;
inline constexpr std::uint32_t kModeSpecific = 2;
inline constexpr std::uint32_t kRandom = 3;
} // namespace colour_mode

namespace direction {
inline constexpr std::uint32_t kLeft = 0;
inline constexpr std::uint32_t kRight = 1;
inline constexpr std::uint32_t kUp = 2;
inline constexpr std::uint32_t kDown = 3;
inline constexpr std::uint32_t kHorizontal = 4;
inline constexpr std::uint32_t kVertical = 5;
} // namespace direction

// A matrix cell that holds no LED.
inline constexpr std::uint32_t kNoLed = 0xFFFFFFFF;

struct ModeData
{
    std::string name;
    std::int32_t value = 0; // the device's own number for the mode; clients send it back
    std::uint32_t flags = 0;
    std::uint32_t speedMin = 0;
    std::uint32_t speedMax = 0;
    std::uint32_t brightnessMin = 0; // from version 3
    std::uint32_t brightnessMax = 0; // from version 3
    std::uint32_t coloursMin = 0;
    std::uint32_t coloursMax = 0;
    std::uint32_t speed = 0;
    std::uint32_t brightness = 0; // from version 3
    std::uint32_t direction = 0;
    std::uint32_t colourMode = 0;
    std::vector<Rgb> colours;
    bool operator==(const ModeData&) const = default;
};

struct MatrixMap
{
    std::uint32_t height = 0;
    std::uint32_t width = 0;
    std::vector<std::uint32_t> cells; // row by row, height * width, kNoLed where empty
};

struct SegmentData // from version 4
{
    std::string name;
    std::int32_t type = zone_type::kLinear;
    std::uint32_t startIndex = 0;
    std::uint32_t ledCount = 0;
};

struct ZoneData
{
    std::string name;
    std::int32_t type = zone_type::kSingle;
    std::uint32_t ledsMin = 0;
    std::uint32_t ledsMax = 0;
    std::uint32_t ledsCount = 0;
    std::optional<MatrixMap> matrix;
    std::vector<SegmentData> segments; // from version 4
    std::uint32_t flags = 0;           // from version 5
};

struct LedData
{
    std::string name;
    std::uint32_t value = 0;
};

struct ControllerData
{
    std::int32_t type = kDeviceTypeKeyboard;
    std::string name;
    std::string vendor; // from version 1
    std::string description;
    std::string version;
    std::string serial;
    std::string location;
    std::int32_t activeMode = 0;
    std::vector<ModeData> modes;
    std::vector<ZoneData> zones;
    std::vector<LedData> leds;
    std::vector<Rgb> colours;                 // one per LED
    std::vector<std::string> ledDisplayNames; // from version 5
    std::uint32_t flags = 0;                  // from version 5
};

// The controller-data block for a protocol version (clamped to the newest layout this program
// knows), starting with its own total size.
std::vector<std::uint8_t> EncodeControllerData(const ControllerData& controller, std::uint32_t version);

// A mode as it travels in the controller data and in the update-mode and save-mode requests.
void WriteMode(ByteWriter& out, const ModeData& mode, std::uint32_t version);
ModeData ReadMode(ByteReader& in, std::uint32_t version);

// The mode a client asked for, kept within what the offered mode allows: its speed and
// brightness held inside their ranges, a direction, colour mode or number of colours the mode
// does not have left as offered. Name, value, flags and limits are always the offered ones.
ModeData ClientModeWithin(const ModeData& offered, const ModeData& asked);

} // namespace kx::orgb
