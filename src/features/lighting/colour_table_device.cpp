// Colour table on the keyboard: commands 0x0A (read), 0x0B (write) and 0xDE (read live), seven
// chunks each between a begin and an end frame.
#include "features/lighting/colour_table_device.h"

#include "device/clock.h"
#include "device/device_link.h"
#include "protocol/key_position_map.h"

namespace kx {

TransferResult ColourTableDevice::SendKeyColours(int profile)
{
    // The pause happens even for a profile of 0 or less. That case then returns an empty result
    // without touching the link.
    m_clock.SleepMs(kPauseBeforeWriteMs);
    if (profile <= 0)
        return {};
    const ColourTable table = ColourTableOf(StoredKeyColours(m_store, profile), m_positions);
    TransferResult result;
    result.begun = SendBeginFrame(m_link);
    // Every chunk is tried. A failed chunk's index is recorded and the loop moves on. The begin
    // and end outcomes are kept separately in the result.
    for (int chunk = 0; chunk < colour_table::kChunks; ++chunk) {
        Frame frame = ColourChunkFrame(command::kWriteColours, chunk, &table);
        if (!m_link.ExchangeFrame(frame))
            result.failedChunks.push_back(chunk);
    }
    result.ended = SendEndFrame(m_link);
    return result;
}

TransferResult ColourTableDevice::ReadKeyColours(int profile)
{
    if (profile <= 0)
        return {};
    ColourTable table;
    TransferResult result;
    result.begun = SendBeginFrame(m_link);
    for (int chunk = 0; chunk < colour_table::kChunks; ++chunk) {
        // The frame is filled in place by QueryFrame. The chunk is taken into the table only when
        // it was answered.
        Frame frame = ColourChunkFrame(command::kReadColours, chunk);
        if (m_link.QueryFrame(frame))
            TakeColourChunk(frame, chunk, table);
        else
            result.failedChunks.push_back(chunk);
    }
    result.ended = SendEndFrame(m_link);
    // The store is replaced only after a complete read and when the position map holds keys.
    // Otherwise the profile's rows stay as they were.
    if (result.failedChunks.empty() && m_positions.KeyCount() > 0)
        ReplaceKeyColours(m_store, profile, KeyColoursOf(table, m_positions));
    return result;
}

std::optional<ColourTable> ColourTableDevice::ReadLiveColours()
{
    ColourTable table;
    SendBeginFrame(m_link);
    bool complete = true;
    // The loop condition stops at the first unanswered chunk. The end frame is still sent to close
    // the bracket, but the begin and end outcomes are ignored here.
    for (int chunk = 0; chunk < colour_table::kChunks && complete; ++chunk) {
        Frame frame = ColourChunkFrame(command::kReadLiveColours, chunk);
        complete = m_link.QueryFrame(frame);
        if (complete)
            TakeColourChunk(frame, chunk, table);
    }
    SendEndFrame(m_link);
    if (!complete)
        return std::nullopt;
    return table;
}

} // namespace kx
