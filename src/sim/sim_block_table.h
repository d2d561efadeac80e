// A keyboard table moved in block-transfer chunks, with every chunk kept inside the table.
#pragma once

#include "sim/sim_protocol.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kx::sim {

class BlockTable
{
public:
    explicit BlockTable(std::size_t size) : m_bytes(size, 0) {}

    std::size_t Size() const { return m_bytes.size(); }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    std::vector<std::uint8_t>& Bytes() { return m_bytes; }
    void Clear() { m_bytes.assign(m_bytes.size(), 0); }

    // Stores the chunk of a block-write frame: byte 5 bytes (at most 56) from frame byte 9 at
    // the frame's offset. Bytes that would land past the end of the table are dropped, never
    // written. Returns the number of bytes stored.
    std::size_t WriteChunk(const HostFrame& frame);

    // Fills the data part of a reply (indexes 8 .. 63) with the chunk a block-read frame asks
    // for; bytes past the chunk length or past the end of the table stay 0. Returns the number
    // of table bytes copied.
    std::size_t ReadChunk(const HostFrame& frame, InputReport& reply) const;

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace kx::sim
