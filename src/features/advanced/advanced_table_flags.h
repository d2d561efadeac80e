// Which advanced-key tables the next key-assignment write (task 7) sends: the kinds of the advanced
// keys assigned since the last write. Set on the UI thread, taken on the worker.
#pragma once

#include "protocol/advanced_key_codec.h"
#include "protocol/key_action.h"
#include "store/records.h"

#include <atomic>
#include <vector>

namespace kx {

// The table an advanced-key kind lives in; 0 for any other assignment kind.
inline int AdvancedTableFlagOf(int macroType)
{
    switch (macroType) {
    case assignment_kind::kDks:
        return advanced_table::kDksFlag;
    case assignment_kind::kTgl:
        return advanced_table::kToggleFlag;
    case assignment_kind::kMt:
    case assignment_kind::kRs:
    case assignment_kind::kSocd:
    case assignment_kind::kOks:
        return advanced_table::kPairFlag;
    default:
        return 0;
    }
}

// The tables the rows' advanced keys use.
inline int AdvancedTableFlagsOf(const std::vector<KeyAssignmentRecord>& rows)
{
    int flags = 0;
    for (const KeyAssignmentRecord& row : rows)
        flags |= AdvancedTableFlagOf(row.macroType);
    return flags;
}

class AdvancedTableFlags
{
public:
    // An advanced key of this kind was assigned: its table goes with the next write. Marks add
    // up, so two kinds assigned before the worker's turn both have their tables sent.
    void MarkAssigned(int macroType) { m_flags.fetch_or(AdvancedTableFlagOf(macroType)); }
    // What is marked; the marks are cleared.
    int Take() { return m_flags.exchange(0); }

private:
    std::atomic<int> m_flags{0};
};

} // namespace kx
