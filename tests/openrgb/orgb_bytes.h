// Byte vectors for the lighting SDK tests, written field by field as the protocol's tables list
// them (independently of the program's writer).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace kx::test {

class WireBytes
{
public:
    WireBytes& U8(std::uint8_t v)
    {
        m_bytes.push_back(v);
        return *this;
    }
    WireBytes& U16(std::uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
    WireBytes& U32(std::uint32_t v)
    {
        return U8(v & 0xFF).U8((v >> 8) & 0xFF).U8((v >> 16) & 0xFF).U8(v >> 24);
    }
    // Length with the closing zero, the text, the zero.
    WireBytes& Str(const std::string& s)
    {
        U16(static_cast<std::uint16_t>(s.size() + 1));
        for (char c : s)
            U8(static_cast<std::uint8_t>(c));
        return U8(0);
    }
    WireBytes& Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return U8(r).U8(g).U8(b).U8(0); }
    WireBytes& Raw(std::initializer_list<std::uint8_t> bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes);
        return *this;
    }
    WireBytes& Append(const std::vector<std::uint8_t>& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // "ORGB", device, packet id, body size.
    WireBytes& Header(std::uint32_t device, std::uint32_t id, std::uint32_t size)
    {
        return Raw({'O', 'R', 'G', 'B'}).U32(device).U32(id).U32(size);
    }
    std::size_t Size() const { return m_bytes.size(); }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace kx::test
