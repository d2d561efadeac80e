// A keyboard described as a lighting controller: its model, firmware and device path, one
// matrix zone laid out as the keyboard picture shows the keys, one LED per key, and its light
// modes plus "Direct" (colours streamed by the client).
#pragma once

#include "features/lighting/key_colours.h"
#include "features/openrgb/orgb_controller.h"
#include "keyboard/layout_file.h"
#include "store/records.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace kx::orgb {

// What the program knows of one connected keyboard.
struct KeyboardFacts
{
    int modelId = 0;
    QString firmwareVersion;
    QString devicePath;
    std::vector<LayoutKey> keys;        // the layout's keys, file order
    std::optional<LayoutLight> light;   // the layout's lighting limits
    std::vector<LightRecord> lightRows; // the profile's light modes, row order
    int currentMode = 0;                // the light mode in effect (255 while lighting is off)
    std::vector<KeyColour> keyColours;  // the profile's stored per-key colours
    // The language text of a text id, for the mode names; may be empty.
    std::function<QString(int textId)> text;
};

// The mode number "Direct" carries: outside the keyboard's 8-bit mode numbers.
inline constexpr std::int32_t kDirectModeValue = 0x100;

struct KeyboardController
{
    ControllerData data;
    std::vector<int> ledKeyCodes; // the key of each LED, by LED index
    std::size_t directMode = 0;   // the index of "Direct" among data.modes
};

KeyboardController DescribeKeyboard(const KeyboardFacts& facts);

// A mode a client chose (one of the keyboard's own, as DescribeKeyboard offered it and
// ClientModeWithin held it) put into its light row: brightness, speed, direction, colour and the
// multicolour choice, each only where the mode has it.
void PutClientMode(const ModeData& mode, LightRecord& row);

// The keys placed on a grid as the picture shows them: rows of keys at the same height, columns
// one key pitch apart (a gap of half a key rounds to a column of its own). Each cell holds the
// index of its key in `keys`; no key is left out and none appears twice.
MatrixMap PictureMatrix(const std::vector<LayoutKey>& keys);

} // namespace kx::orgb
