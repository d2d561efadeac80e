// Little-endian reading and writing of the lighting SDK's fields: a reader that checks every
// length against what is left before it touches a byte, and a writer that appends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kx::orgb {

// One LED colour on the wire: red, green, blue and a byte of padding.
struct Rgb
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};
inline constexpr std::size_t kColourSize = 4;

class ByteWriter
{
public:
    void U16(std::uint16_t value);
    void U32(std::uint32_t value);
    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
    // A length (u16, counting the closing zero) and the text with its closing zero. Text
    // longer than the length field can say is cut.
    void String(const std::string& text);
    void Colour(const Rgb& colour);
    void Bytes(std::span<const std::uint8_t> bytes);
    // Overwrites four bytes already written (a size known only at the end).
    void PatchU32(std::size_t offset, std::uint32_t value);

    std::size_t Size() const { return m_bytes.size(); }
    const std::vector<std::uint8_t>& Data() const { return m_bytes; }
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Reads fields off a buffer it does not own. Once a read runs past the end the reader is
// failed: that read and every later one give zero and touch nothing.
class ByteReader
{
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::uint16_t U16();
    std::uint32_t U32();
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    // A u16 length and that many bytes; the text ends at its first zero byte.
    std::string String();
    Rgb Colour();
    // A u16 count and that many colours; fails without reading them when they do not fit.
    std::vector<Rgb> Colours();

    bool Ok() const { return !m_failed; }
    std::size_t Remaining() const { return m_failed ? 0 : m_bytes.size() - m_offset; }

private:
    bool Take(std::size_t count);

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_offset = 0;
    bool m_failed = false;
};

} // namespace kx::orgb
