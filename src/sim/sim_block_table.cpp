// A keyboard table moved in block-transfer chunks, with every chunk kept inside the table.
#include "sim/sim_block_table.h"

#include <algorithm>

namespace kx::sim {

namespace {

// How many of the chunk's bytes fit in a table of the given size.
std::size_t FittingLength(std::size_t size, std::size_t offset, std::size_t length)
{
    if (offset >= size)
        return 0;
    return std::min({length, kChunkMax, size - offset});
}

} // namespace

std::size_t BlockTable::WriteChunk(const HostFrame& frame)
{
    const std::size_t offset = FrameOffset(frame);
    const std::size_t length = FittingLength(m_bytes.size(), offset, FrameChunkLength(frame));
    std::copy_n(frame.begin() + kFrameChunkData, length, m_bytes.begin() + offset);
    return length;
}

std::size_t BlockTable::ReadChunk(const HostFrame& frame, InputReport& reply) const
{
    const std::size_t offset = FrameOffset(frame);
    const std::size_t length = FittingLength(m_bytes.size(), offset, FrameChunkLength(frame));
    std::copy_n(m_bytes.begin() + offset, length, reply.begin() + kReplyData);
    return length;
}

} // namespace kx::sim
