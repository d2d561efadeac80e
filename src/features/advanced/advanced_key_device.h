// Sending the advanced-key tables on the device worker, as the first part of every key-table
// write: the slots are laid out from the rows, then the tables the write carries are sent.
#pragma once

#include "device/block_transfer.h"
#include "features/advanced/advanced_table_flags.h"
#include "features/keys/key_table_device.h"
#include "features/advanced/advanced_key_stores.h"

#include <vector>

namespace kx {

class DeviceLink;
struct KeyAssignmentRecord;
struct KeyEncodeContext;

class AdvancedKeyDevice
{
public:
    AdvancedKeyDevice(DeviceLink& link, AdvancedKeyStores store);

    // Lays out the rows' advanced keys into the context and sends the tables `ask` names (and
    // those whose slots moved) that hold a key: the pair table, then toggles, then dynamic
    // keystrokes, in one begin/end bracket. Nothing is sent when no row holds an advanced key.
    TransferResult SendTables(const std::vector<KeyAssignmentRecord>& rows, const AdvancedKeySend& ask,
                              KeyEncodeContext& context);
    // What the key tables call before each write.
    AdvancedKeyTableSender Sender();

    AdvancedTableFlags& Flags() { return m_flags; }

private:
    DeviceLink& m_link;
    AdvancedKeyStores m_store;
    AdvancedTableFlags m_flags;
};

} // namespace kx
