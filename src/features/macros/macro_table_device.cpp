// The macro table on the keyboard.
#include "features/macros/macro_table_device.h"

#include "device/device_link.h"
#include "features/core/transfer_result.h"
#include "features/macros/macro_rules.h"
#include "keyboard/virtual_key_usage.h"
#include "protocol/frame.h"
#include "features/macros/macro_stores.h"

namespace kx {

// Builds one event list per macro, in the order ListMacros gives. Each row keeps its raw value
// beside the usage that VirtualKeyToUsage derives from it.
MacroTableInput StoredMacroTable(MacroStores store)
{
    std::vector<MacroRecord> macros;
    store.macros.ListMacros(macros);
    MacroTableInput input;
    input.reserve(macros.size());
    for (const MacroRecord& macro : macros) {
        std::vector<MacroEventRecord> rows;
        store.macros.ListMacroEvents(macro.macroId, rows);
        std::vector<MacroTableEvent>& events = input.emplace_back();
        events.reserve(rows.size());
        for (const MacroEventRecord& row : rows)
            events.push_back({row.type, row.value, VirtualKeyToUsage(row.value), row.delayTime});
    }
    return input;
}

MacroTableBytes BuildStoredMacroTable(MacroStores store)
{
    return BuildMacroTable(StoredMacroTable(store));
}

TaskResult MacroTableDevice::SendMacroTable()
{
    // m_store holds references, so the table is built from the same stores the context was made
    // with.
    const MacroTableBytes table = BuildStoredMacroTable(m_store);
    // The check runs before any write, so a table that is over sends no frame. The braced list
    // passes overEvents then overMacros, in MacroTableRoom's field order.
    if (!table.Fits())
        return TaskResult::Failed(TableTooFullMessage({table.overEvents, table.overMacros}));
    return ResultOf(WriteTable(table.bytes), QStringLiteral("macro table"));
}

TransferResult MacroTableDevice::WriteTable(const std::vector<std::uint8_t>& table)
{
    // Qualified with kx:: so it names the free function; unqualified, this member would hide it.
    return kx::WriteTable(m_link, command::kWriteMacros, table, 0, FinalChunk::AlwaysSent);
}

} // namespace kx
