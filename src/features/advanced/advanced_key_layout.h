// Where each advanced key of a set of assignment rows sits in the keyboard's advanced-key tables,
// and the tables' bytes. Slots are never stored: every send lays them out again from the rows, so
// the tables and the key entries that point into them always come from one task.
#pragma once

#include "protocol/advanced_key_codec.h"
#include "features/advanced/advanced_key_stores.h"

#include <vector>

namespace kx {

struct KeyAssignmentRecord;
struct KeyEncodeContext;

struct AdvancedKeyLayout
{
    AdvancedKeyTables tables;
    // Which tables hold at least one key (a key whose record is missing counts: its slot is zero).
    int usedTables = 0;
};

// Gives each advanced key on a key the next slot of its table, in the order of the rows; the same
// advanced key on the same key keeps its slot on every layer. Fills the context's slot maps and
// mod-tap hold times. A row whose record is missing or of another kind still takes a slot, which
// stays zero.
AdvancedKeyLayout LayOutAdvancedKeys(AdvancedKeyStores store, const std::vector<KeyAssignmentRecord>& rows,
                                     KeyEncodeContext& context);

} // namespace kx
