// Little-endian field reading and writing for the lighting SDK.
#include "features/openrgb/orgb_wire.h"

#include <algorithm>
#include <limits>

namespace kx::orgb {

void ByteWriter::U16(std::uint16_t value)
{
    // Low byte first: 0x1234 goes out as 0x34, then 0x12.
    m_bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    m_bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void ByteWriter::U32(std::uint32_t value)
{
    // Shifts of 0, 8, 16 and 24 put the least significant byte first, so 0x01020304 is written as
    // 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        m_bytes.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

void ByteWriter::String(const std::string& text)
{
    // The length field counts the closing zero, so at most 65534 text bytes fit. A 70000-byte text
    // is cut to 65534 bytes, and its field reads 65535.
    const std::size_t room = std::numeric_limits<std::uint16_t>::max() - 1;
    const std::size_t length = std::min(text.size(), room);
    U16(static_cast<std::uint16_t>(length + 1));
    m_bytes.insert(m_bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
    m_bytes.push_back(0);
}

void ByteWriter::Colour(const Rgb& colour)
{
    m_bytes.push_back(colour.red);
    m_bytes.push_back(colour.green);
    m_bytes.push_back(colour.blue);
    // The fourth byte is padding and is always zero, so each colour takes kColourSize bytes.
    m_bytes.push_back(0);
}

void ByteWriter::Bytes(std::span<const std::uint8_t> bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

void ByteWriter::PatchU32(std::size_t offset, std::uint32_t value)
{
    // If the four bytes would run past what is written, the buffer is left as it is. It is never
    // grown.
    if (offset + 4 > m_bytes.size())
        return;
    for (int i = 0; i < 4; ++i)
        m_bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

bool ByteReader::Take(std::size_t count)
{
    // Compares the count with what is left, rather than adding it to the offset, so a huge count
    // cannot wrap around. Once the reader has failed, every later take fails too.
    if (m_failed || count > m_bytes.size() - m_offset) {
        m_failed = true;
        return false;
    }
    return true;
}

std::uint16_t ByteReader::U16()
{
    if (!Take(2))
        return 0;
    const auto value = static_cast<std::uint16_t>(m_bytes[m_offset] | (m_bytes[m_offset + 1] << 8));
    m_offset += 2;
    return value;
}

std::uint32_t ByteReader::U32()
{
    if (!Take(4))
        return 0;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(m_bytes[m_offset + i]) << (8 * i);
    m_offset += 4;
    return value;
}

std::string ByteReader::String()
{
    // After a failed U16 the length is 0, but Take(0) still fails because m_failed is set, so an
    // empty string comes back.
    const std::size_t length = U16();
    if (!Take(length))
        return {};
    const auto* begin = m_bytes.data() + m_offset;
    // The text stops at its first zero, yet the offset moves past the whole length, skipping any
    // bytes after that zero.
    const auto* end = std::find(begin, begin + length, std::uint8_t{0});
    m_offset += length;
    return std::string(begin, end);
}

Rgb ByteReader::Colour()
{
    // Only the three colour bytes are kept; the padding byte is skipped.
    if (!Take(kColourSize))
        return {};
    Rgb colour{m_bytes[m_offset], m_bytes[m_offset + 1], m_bytes[m_offset + 2]};
    m_offset += kColourSize;
    return colour;
}

std::vector<Rgb> ByteReader::Colours()
{
    const std::size_t count = U16();
    // The whole run is checked before anything is reserved. A count of 65535 with few bytes left
    // fails at once, and 65535 * 4 cannot overflow.
    if (!Take(count * kColourSize))
        return {};
    std::vector<Rgb> colours;
    colours.reserve(count);
    // These reads cannot fail, because the room for all of them was checked above.
    for (std::size_t i = 0; i < count; ++i)
        colours.push_back(Colour());
    return colours;
}

} // namespace kx::orgb
