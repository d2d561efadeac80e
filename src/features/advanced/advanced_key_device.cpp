// The advanced-key tables on the keyboard: commands 0xA5 (pairs), 0xA7 (toggles), 0xA3 (DKS).
#include "features/advanced/advanced_key_device.h"

#include "features/advanced/advanced_key_layout.h"
#include "protocol/frame.h"

namespace kx {

AdvancedKeyDevice::AdvancedKeyDevice(DeviceLink& link, KeyboardDB& db) : m_link(link), m_db(db) {}

TransferResult AdvancedKeyDevice::SendTables(const std::vector<KeyAssignmentRecord>& rows, AdvancedTables which,
                                             KeyEncodeContext& context)
{
    using namespace advanced_table;
    const int marked = m_flags.Take();
    const AdvancedKeyLayout layout = LayOutAdvancedKeys(m_db, rows, context);
    if (layout.usedTables == 0)
        return {};
    const int send = layout.usedTables & (which == AdvancedTables::All         ? kAllFlags
                                          : which == AdvancedTables::OfTheRows ? AdvancedTableFlagsOf(rows)
                                                                                : marked);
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
    return [this](const std::vector<KeyAssignmentRecord>& rows, AdvancedTables which, KeyEncodeContext& context) {
        return SendTables(rows, which, context);
    };
}

} // namespace kx
