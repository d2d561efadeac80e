// Performance table on the keyboard: command 0xA0 (read, any bank) and 0xA1 (write, the active
// bank); 8-byte entries, nineteen 56-byte chunks per bank.
#include "features/performance/perf_table_device.h"

#include "device/device_link.h"
#include "features/performance/perf_rows.h"
#include "protocol/key_position_map.h"
#include "protocol/perf_table_codec.h"
#include "store/key_perf_store.h"

#include <algorithm>

namespace kx {

namespace {

// True when any chunk the read failed to get covers this entry's position.
bool EntryLost(int position, const TransferResult& read)
{
    return std::any_of(read.failedChunks.begin(), read.failedChunks.end(),
                       [position](int chunk) { return PerfEntryInChunk(position, chunk); });
}

} // namespace

TransferResult PerfTableDevice::ReadPerformanceBank(int profile, int bank)
{
    if (profile <= 0)
        return {};
    PerfBankTable table;
    // The whole bank is read at its own offset; chunks that failed are listed in the result rather
    // than ending the read.
    const TransferResult read = ReadTable(m_link, command::kReadPerformance, table.Bytes(), PerfBankReadOffset(bank));

    std::vector<KeyPerfRecord> rows;
    // Only rows the store already has are updated; a key on the keyboard without a row is ignored.
    m_keyPerf.ListKeyPerf(profile, rows);
    std::vector<KeyPerfRecord> changed;
    for (KeyPerfRecord& row : rows) {
        const int position = m_positions.PositionOf(row.keyCode);
        // A key with no position, one past the table, or one in a lost chunk keeps the value the
        // store holds.
        if (position < 0 || position >= perf_table::kPositions || EntryLost(position, read))
            continue;
        TakeEntry(table.EntryAt(position), row);
        changed.push_back(row);
    }
    // One batched update, made only when at least one row took a value.
    if (!changed.empty())
        m_keyPerf.UpdateKeyPerf(changed);
    return read;
}

TransferResult PerfTableDevice::SendKeyPerformance(int profile)
{
    if (profile <= 0)
        return {};
    std::vector<KeyPerfRecord> rows;
    if (m_keyPerf.ListKeyPerf(profile, rows) <= 0)
        return {};
    PerfBankTable table;
    for (const KeyPerfRecord& row : rows) {
        // Positions no row maps to keep whatever a freshly built PerfBankTable holds.
        const int position = m_positions.PositionOf(row.keyCode);
        if (position >= 0)
            table.SetEntry(position, EntryOfRow(row));
    }
    // The write offset does not depend on a bank: the keyboard puts the table into its active
    // bank.
    return WriteTable(m_link, command::kWritePerformance, table.Bytes(), kPerfWriteOffset);
}

} // namespace kx
