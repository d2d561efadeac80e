// Which advanced-key tables the next key-table write (task 7) sends: the kind of the advanced
// key assigned last. Set on the UI thread, taken on the worker.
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
    // An advanced key of this kind was assigned: its table, and only its, goes with the next write.
    void MarkAssigned(int macroType) { m_flags.store(AdvancedTableFlagOf(macroType)); }
    // What is marked; the marks are cleared.
    int Take() { return m_flags.exchange(0); }

private:
    std::atomic<int> m_flags{0};
};

} // namespace kx
