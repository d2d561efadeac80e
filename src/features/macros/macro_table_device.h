// The keyboard's macro table, sent on its own (task 8) and as the macro step of applying a
// profile: every stored macro, in id order, in one macro-table write (0x0D). Runs on the device
// worker only.
#pragma once

#include "device/block_transfer.h"
#include "device/device_task.h"
#include "protocol/macro_table_codec.h"
#include "features/macros/macro_stores.h"

namespace kx {

class DeviceLink;

// The stored macros as the table codec takes them.
MacroTableInput StoredMacroTable(MacroStores store);

// The table of the stored macros; no bytes when they do not fit (see overEvents / overMacros).
MacroTableBytes BuildStoredMacroTable(MacroStores store);

class MacroTableDevice
{
public:
    MacroTableDevice(DeviceLink& link, MacroStores store) : m_link(link), m_store(store) {}

    // Builds the table and sends it between a begin and an end frame. Macros that would not fit
    // are refused before any frame goes out: the result says by how much they are over.
    TaskResult SendMacroTable();
    // The frames alone, for a table already built.
    TransferResult WriteTable(const std::vector<std::uint8_t>& table);

private:
    DeviceLink& m_link;
    MacroStores m_store;
};

} // namespace kx
