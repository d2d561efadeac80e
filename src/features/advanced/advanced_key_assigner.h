// Putting an advanced key on keys and taking it off again (UI thread): the assignment rows that
// point at the record, the table marks for the next write, and the tasks that carry the change to
// the keyboard.
#pragma once

#include "features/keys/key_tasks.h"
#include "store/records.h"
#include "features/advanced/advanced_key_stores.h"

#include <functional>
#include <vector>

namespace kx {

class AdvancedTableFlags;

// The performance values a pair key gives its key: mode, actuation point, press and release
// sensitivity (fiftieths of a millimetre).
struct PairKeyPerformance
{
    int profile = 0;
    int keyCode = 0;
    int mode = 0;
    int actuation = 0;
    int press = 0;
    int release = 0;
};

struct AdvancedKeyAssignerContext
{
    AdvancedKeyStores store;
    AdvancedTableFlags& flags;
    std::function<void(Task)> queueTask;
    // Gives a pair key's performance values to the key; then `syncPerformance` stores them and
    // queues the performance table's write.
    std::function<void(const PairKeyPerformance&)> setPerformance;
    std::function<void()> syncPerformance;
    // The page shows the changed rows.
    std::function<void()> refreshPage;
};

class AdvancedKeyAssigner
{
public:
    explicit AdvancedKeyAssigner(AdvancedKeyAssignerContext context);

    // The editor's OK for record macroId: the key (for dynamic keystroke, mod-tap and toggle) or
    // the record's pair of keys takes it on the layer of the profile. A record below 1 only
    // rewrites the layer. Returns the rows written.
    std::vector<KeyAssignmentRecord> Assign(int profile, int layer, int keyCode, int macroId);
    // Deletes the record and resets every key of the profile that held it, then rewrites the layer.
    void Delete(int profile, int layer, int macroId);

private:
    void AssignPair(int profile, int layer, const AdvancedKeyRecord& record, std::vector<KeyAssignmentRecord>& rows);
    void QueueKeyTable(KeyTask task, int profile, int layer);

    AdvancedKeyAssignerContext m_context;
};

// A SOCD pair's second key resolves the other way round: modes 1 and 2 exchange.
int SocdModeForSecondKey(int modeByte);

} // namespace kx
