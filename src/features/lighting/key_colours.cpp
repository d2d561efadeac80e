// The per-key colours of a profile.
#include "features/lighting/key_colours.h"

#include "protocol/key_position_map.h"
#include "features/lighting/lighting_stores.h"

namespace kx {

namespace {

// Bounds on the number of characters after the leading '#' that ParseKeyRgb accepts.
constexpr int kShortestColourDigits = 2;
constexpr int kColourDigits = 6;

// Reads up to two hex digits starting at first. Near the end, mid yields a single digit. For
// "FF8": first 0 gives 0xFF, first 2 gives 8, and first 4 is past the end, giving 0.
int HexComponent(const QString& digits, int first)
{
    if (first >= digits.size())
        return 0;
    bool ok = false;
    const int value = digits.mid(first, 2).toInt(&ok, 16);
    return ok ? value : 0;
}

} // namespace

// Each stored keyRgb is passed through PackedColourOf. Rows keep the store's listing order.
std::vector<KeyColour> StoredKeyColours(LightingStores store, int profile)
{
    std::vector<UserLightColourRecord> rows;
    store.lights.ListUserLightColours(profile, rows);
    std::vector<KeyColour> colours;
    colours.reserve(rows.size());
    for (const UserLightColourRecord& row : rows)
        colours.push_back({row.keyCode, PackedColourOf(row.keyRgb)});
    return colours;
}

// A profile of 0 or less is refused before the store is touched. Each row uses the profile number
// as its userlight id too.
bool ReplaceKeyColours(LightingStores store, int profile, const std::vector<KeyColour>& colours)
{
    if (profile <= 0)
        return false;
    std::vector<UserLightColourRecord> rows;
    rows.reserve(colours.size());
    for (const KeyColour& c : colours) {
        UserLightColourRecord row;
        row.profile = profile;
        row.userlightId = profile;
        row.keyCode = c.keyCode;
        row.keyRgb = static_cast<int>(PackedColourOf(static_cast<int>(c.colour)));
        rows.push_back(row);
    }
    // One transaction: a reader on another thread (the worker's colour table) sees the old
    // colours or the new, never none or both, and a failed insert keeps the old.
    return store.transactions.RunTransaction([&] {
        if (!store.lights.DeleteUserLightColours(profile))
            return false;
        // An empty list leaves the delete alone, so the profile ends with no colour rows.
        if (!rows.empty())
            store.lights.AddUserLightColours(rows);
        return true;
    });
}

// Starts from an all-black table. Each key is placed at the position the map gives for its code.
ColourTable ColourTableOf(const std::vector<KeyColour>& colours, const KeyPositionMap& positions)
{
    ColourTable table;
    for (const KeyColour& c : colours)
        table.SetColour(positions.PositionOf(c.keyCode), c.colour);
    return table;
}

// Walks every table position in order. A code of 0 or less marks a position with no key, and that
// position is skipped.
std::vector<KeyColour> KeyColoursOf(const ColourTable& table, const KeyPositionMap& positions)
{
    std::vector<KeyColour> colours;
    for (int position = 0; position < colour_table::kPositions; ++position) {
        const int code = positions.CodeAt(position);
        if (code > 0)
            colours.push_back({code, table.ColourAt(position)});
    }
    return colours;
}

// "#12AB34" leaves "12AB34" (6 characters) and gives 0x12, 0xAB and 0x34. "" or "#" leaves fewer
// than 2 characters and gives 0.
std::uint32_t ParseKeyRgb(const QString& text)
{
    const QString digits = text.mid(1);
    if (digits.size() < kShortestColourDigits || digits.size() > kColourDigits)
        return 0;
    return PackRgb({HexComponent(digits, 0), HexComponent(digits, 2), HexComponent(digits, 4)});
}

} // namespace kx
