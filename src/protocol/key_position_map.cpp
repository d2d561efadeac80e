// The key position map built from the default key table.
#include "protocol/key_position_map.h"

#include "protocol/key_action.h"

#include <algorithm>
#include <bit>

namespace kx {

namespace {

constexpr int kFirstModifierCode = 0xE0;
constexpr int kFnKeyCode = 0xFF;
constexpr std::uint8_t kFnFunction = 0xFF;
constexpr int kFirstExtendedCode = 0xF1;

} // namespace

// Maps a default-table entry to a key code. For a key entry, a single set bit in value1 wins:
// value1 0x04 has countr_zero 2, giving 0xE0 + 2 = 0xE2. Otherwise value2 is the code, and 0 and
// 0xFF both mean no key.
int KeyPositionMap::KeyCodeOfDefaultEntry(std::uint8_t kind, std::uint8_t value1, std::uint8_t value2)
{
    switch (kind) {
    case key_action_kind::kKey:
        if (std::has_single_bit(value1))
            return kFirstModifierCode + std::countr_zero(value1);
        return (value2 == 0 || value2 == 0xFF) ? 0 : value2;
    case key_action_kind::kFunction:
        if (value1 == kFnFunction)
            return kFnKeyCode;
        if (value1 == kPrintScreenFunction)
            return kPrintScreenUsage;
        return 0;
    case key_action_kind::kExtendedKey:
        // Extended keys are numbered upward from kFirstExtendedCode, so a value1 of 0 gives 0xF1.
        return kFirstExtendedCode + value1;
    default:
        return 0;
    }
}

void KeyPositionMap::Clear()
{
    std::fill(std::begin(m_codeByPosition), std::end(m_codeByPosition), 0);
    m_positionByCode.clear();
}

void KeyPositionMap::Build(const std::uint8_t* table, std::size_t length)
{
    // Clearing comes first because entries that map to 0 are skipped, and they would otherwise
    // keep codes from an earlier table.
    Clear();
    // Only whole entries count, capped at kPositionCount: a 100-byte table gives 33 positions and
    // its last byte is ignored.
    const int positions = static_cast<int>(std::min<std::size_t>(length / kKeyActionSize, kPositionCount));
    for (int p = 0; p < positions; ++p) {
        const std::uint8_t* entry = table + kKeyActionSize * p;
        const int code = KeyCodeOfDefaultEntry(entry[0], entry[1], entry[2]);
        if (code == 0)
            continue;
        m_codeByPosition[p] = code;
        // CodeAt still reports the code at every position, while PositionOf and KeyCount see only
        // one position per code.
        m_positionByCode[code] = p; // a later position of the same code wins
    }
}

int KeyPositionMap::CodeAt(int position) const
{
    // A position out of range reads as an empty position instead of indexing past the array.
    if (position < 0 || position >= kPositionCount)
        return 0;
    return m_codeByPosition[position];
}

int KeyPositionMap::PositionOf(int keyCode) const
{
    const auto it = m_positionByCode.find(keyCode);
    return it == m_positionByCode.end() ? -1 : it->second;
}

} // namespace kx
