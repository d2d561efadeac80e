// The per-key colours of a profile (t_userlightrgb_data): the rows replaced as a whole, the
// keyboard's colour table built from them and read back into them, and the colour text of the
// preset schemes.
#pragma once

#include "protocol/colour_table_codec.h"
#include "store/records.h"
#include "features/lighting/lighting_stores.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace kx {

class KeyPositionMap;

struct KeyColour
{
    int keyCode = 0;
    std::uint32_t colour = 0; // packed
    bool operator==(const KeyColour&) const = default;
};

// The profile's stored colours, in row order.
std::vector<KeyColour> StoredKeyColours(LightingStores store, int profile);
// Replaces every stored colour of the profile with these (an empty list leaves none), in one
// transaction; false (and the old colours kept) when the store refused any of it.
bool ReplaceKeyColours(LightingStores store, int profile, const std::vector<KeyColour>& colours);

// The table the keyboard gets: each key at its position; keys without a position, or with one
// past the table, are left out; every other entry is black.
ColourTable ColourTableOf(const std::vector<KeyColour>& colours, const KeyPositionMap& positions);
// One colour per position 0 .. 127 that holds a key, in position order.
std::vector<KeyColour> KeyColoursOf(const ColourTable& table, const KeyPositionMap& positions);

// A colour text "#RRGGBB": the first character is dropped; pairs of hex digits give red, green and
// blue; with only 2 .. 5 characters left the missing components are 0 and a lone last digit is a
// component of its own ("#FF8" is red 0xFF, green 0x8). Any other length, or a digit that is not
// hexadecimal, gives 0 for the whole text or that component.
std::uint32_t ParseKeyRgb(const QString& text);

} // namespace kx
