// The two-way map between the keyboard's table positions and key codes, learned from the
// layer-0 default key table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace kx {

class KeyPositionMap
{
public:
    static constexpr int kPositionCount = 144;

    // Rebuilds the map from a default key table: kPositionCount entries of 3 bytes (a shorter
    // table maps only the positions it holds).
    void Build(const std::uint8_t* table, std::size_t length);
    void Clear();

    // The key code at a position, or 0 when no key sits there.
    int CodeAt(int position) const;
    // The position of a key code, or -1 when the keyboard has no such key.
    int PositionOf(int keyCode) const;
    // The number of key codes with a position.
    int KeyCount() const { return static_cast<int>(m_positionByCode.size()); }

    // The key code that a default table entry stands for; 0 when none.
    static int KeyCodeOfDefaultEntry(std::uint8_t kind, std::uint8_t value1, std::uint8_t value2);

private:
    int m_codeByPosition[kPositionCount] = {};
    std::unordered_map<int, int> m_positionByCode;
};

} // namespace kx
