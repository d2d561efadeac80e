// The advanced-key tables on the keyboard: commands 0xA5 (pairs), 0xA7 (toggles), 0xA3 (DKS).
#include "features/advanced/advanced_key_device.h"

#include "features/advanced/advanced_key_layout.h"
#include "protocol/frame.h"

namespace kx {

AdvancedKeyDevice::AdvancedKeyDevice(DeviceLink& link, AdvancedKeyStores store) : m_link(link), m_store(store) {}

TransferResult AdvancedKeyDevice::SendTables(const std::vector<KeyAssignmentRecord>& rows, const AdvancedKeySend& ask,
                                             KeyEncodeContext& context)
{
    using namespace advanced_table;
    const int marked = m_flags.Take();
    const AdvancedKeyLayout layout = LayOutAdvancedKeys(m_store, rows, context);
    // Slots that moved under entries the keyboard holds: their tables must follow, or those keys
    // play another key's advanced key. Asked also when no table is left, so the layers whose
    // entries still point into a table are found.
    const int moved = ask.moved ? ask.moved(context) : 0;
    if (layout.usedTables == 0)
        return {};
    int wanted = marked;
    if (ask.which == AdvancedTables::All) {
        wanted = kAllFlags;
    } else if (ask.which == AdvancedTables::OfTheRows) {
        wanted = 0;
        for (const KeyAssignmentRecord& row : rows)
            if (row.fnLayer == ask.layer)
                wanted |= AdvancedTableFlagOf(row.macroType);
    }
    const int send = layout.usedTables & (wanted | moved);
    TransferResult result;
    result.begun = SendBeginFrame(m_link);
    if (send & kPairFlag)
        result.Add(WriteTableChunks(m_link, command::kWritePairs, layout.tables.pairs));
    if (send & kToggleFlag)
        result.Add(WriteTableChunks(m_link, command::kWriteToggles, layout.tables.toggles));
    if (send & kDksFlag)
        result.Add(WriteTableChunks(m_link, command::kWriteDks, layout.tables.dks));
    result.ended = SendEndFrame(m_link);
    return result;
}

AdvancedKeyTableSender AdvancedKeyDevice::Sender()
{
    return [this](const std::vector<KeyAssignmentRecord>& rows, const AdvancedKeySend& ask,
                  KeyEncodeContext& context) { return SendTables(rows, ask, context); };
}

} // namespace kx
