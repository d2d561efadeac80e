// The macros of the model.
#include "features/macros/macro_book.h"

#include "features/keys/factory_fn_layers.h"
#include "features/keys/key_assignment_rules.h"
#include "features/keys/key_presets.h"
#include "features/keys/key_tasks.h"
#include "features/keys/key_value_lists.h"
#include "features/macros/macro_tasks.h"
#include "protocol/key_action.h"
#include "protocol/macro_table_codec.h"
#include "store/default_config.h"
#include "features/macros/macro_stores.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <set>

namespace kx {

namespace {
// Prefix of the default macros LoadList makes; Create takes its prefix from the caller instead.
const QString kDefaultPrefix = QStringLiteral("M");
// Settings that belong to no profile are stored under profile 0.
constexpr int kGlobalProfile = 0;
} // namespace

// ListMacros returning zero or less counts as an empty model: the default macros are made, the
// list is read again, and keys already naming their ids are sent.
std::vector<MacroRecord> MacroBook::LoadList()
{
    std::vector<MacroRecord> macros;
    if (m_store.macros.ListMacros(macros) <= 0) {
        std::set<int> made;
        for (int n = 1; n <= macro_limits::kDefaultMacros; ++n)
            made.insert(m_store.macros.NewMacro(NumberedName(kDefaultPrefix, n)));
        // Cleared so the result holds only the second listing.
        macros.clear();
        m_store.macros.ListMacros(macros);
        MacrosAppeared(made);
    }
    return macros;
}

std::vector<MacroEventRecord> MacroBook::Events(int macroId)
{
    std::vector<MacroEventRecord> events;
    m_store.macros.ListMacroEvents(macroId, events);
    return events;
}

bool MacroBook::Get(int macroId, MacroRecord& macro)
{
    // Ids of zero or less are refused without asking the store.
    return macroId > 0 && m_store.macros.GetMacro(macroId, macro);
}

// Room is checked for one more macro with the event total unchanged, as a new macro starts without
// events; with listed 4 the name is NumberedName(prefix, 5).
MacroChange MacroBook::Create(const QString& prefix, int listed)
{
    std::vector<MacroRecord> macros;
    m_store.macros.ListMacros(macros);
    const MacroTableRoom room = RoomFor(static_cast<int>(macros.size()) + 1, m_store.macros.CountAllMacroEvents());
    // Refused before anything is written, with the message naming the limit that was hit.
    if (!room.Fits())
        return {0, false, TableTooFullMessage(room)};
    const int id = m_store.macros.NewMacro(NumberedName(prefix, listed + 1));
    // Labels and key sends happen only for a macro that was made; a failed NewMacro gives done
    // false with no message.
    if (id > 0) {
        UpdateLabels(id);
        MacrosAppeared({id});
    }
    return {id, id > 0, {}};
}

// Room counts one more macro plus every copied event, since the copy carries them all.
MacroChange MacroBook::Paste(int copiedId, const std::vector<QString>& listedNames)
{
    MacroRecord copied;
    if (copiedId <= 0 || !m_store.macros.GetMacro(copiedId, copied))
        return {};
    const std::vector<MacroEventRecord> events = Events(copiedId);
    std::vector<MacroRecord> macros;
    m_store.macros.ListMacros(macros);
    const MacroTableRoom room = RoomFor(static_cast<int>(macros.size()) + 1,
                                        m_store.macros.CountAllMacroEvents() + static_cast<int>(events.size()));
    if (!room.Fits())
        return {0, false, TableTooFullMessage(room)};
    MacroRecord copy = copied;
    copy.name = PasteName(copied.name, listedNames);
    // An empty name from PasteName ends the paste before anything is stored.
    if (copy.name.isEmpty())
        return {};
    const int id = m_store.macros.AddMacro(copy);
    if (id <= 0)
        return {};
    // The copied events keep their recordIndex, so their order survives; only their owner changes
    // to the new id.
    std::vector<MacroEventRecord> rows = events;
    for (MacroEventRecord& row : rows)
        row.macroId = id;
    m_store.macros.AddMacroEvents(rows);
    MacrosAppeared({id});
    return {id, true, {}};
}

bool MacroBook::Rename(int macroId, const QString& name)
{
    // Blank or whitespace-only names are refused; a name that passes is stored untrimmed.
    if (macroId <= 0 || name.trimmed().isEmpty())
        return false;
    return m_store.macros.RenameMacro(macroId, name);
}

MacroChange MacroBook::Delete(int macroId)
{
    if (macroId <= 0)
        return {};
    // The keys that play it get their reset action before the rows go, so none is left empty
    // or pointing at the macro that takes its place in the table.
    std::vector<KeyAssignmentRecord> rows;
    m_store.keys.ListAllKeyAssignments(rows);
    const FactoryFnLayers factory = FactoryFnLayers::Read(m_store.keys);
    // The key preset is a global setting, read under profile 0.
    const int preset = m_store.config.GetConfigNumber(kGlobalProfile, QString::fromLatin1(config_key::kKeyProfilePreset));
    // Without the hook the profile is 0, and no key table is queued below.
    const int profile = m_hooks.pageProfile ? m_hooks.pageProfile() : 0;
    std::set<int> layersToSend;
    std::vector<KeyAssignmentRecord> changed;
    for (KeyAssignmentRecord& row : rows) {
        // Factory Fn layers are never rewritten or sent.
        if (row.macroType != assignment_kind::kMacro || row.fnLayer >= kFactoryLayerBase)
            continue;
        // Collected before the id test, so a layer is sent even if none of its keys played the
        // deleted macro.
        if (row.profile == profile)
            layersToSend.insert(row.fnLayer); // every macro key moves: the table shifts
        if (row.macroValue != macroId)
            continue;
        // The reset needs the factory layers and the preset to find what each key goes back to.
        ResetRowToDefault(row, factory, preset);
        changed.push_back(row);
    }
    if (!changed.empty())
        m_store.keys.UpdateKeyAssignments(changed);
    if (!m_store.macros.DeleteMacro(macroId))
        return {};
    // The macro table is queued before the key tables.
    QueueMacroTable();
    if (m_hooks.queueTask && profile > 0) {
        for (int layer : layersToSend)
            m_hooks.queueTask(Task(KeyTask::SendKeyAssignments, TaskArgs{.profile = profile, .layer = layer}));
    }
    if (m_hooks.refreshKeyPage)
        m_hooks.refreshKeyPage();
    return {macroId, true, {}};
}

int MacroBook::RoomForEvents(int macroId)
{
    std::vector<MacroRecord> macros;
    m_store.macros.ListMacros(macros);
    // With macroId zero or less every stored event counts as another macro's; the result is
    // negative when the others alone pass kMaxEvents.
    const int others = m_store.macros.CountAllMacroEvents() - (macroId > 0 ? m_store.macros.CountMacroEvents(macroId) : 0);
    return macro_table::kMaxEvents - others;
}

int MacroBook::RecordingBudget()
{
    std::vector<MacroRecord> macros;
    m_store.macros.ListMacros(macros);
    // Qualified with kx:: because this member hides the free function of the same name.
    return kx::RecordingBudget(m_store.macros.CountAllMacroEvents(), static_cast<int>(macros.size()));
}

// Room counts the macros as they are and swaps this macro's stored events for the new rows: with
// 500 stored, 100 of them this macro's and 150 rows, 550 events are checked.
MacroChange MacroBook::Save(int macroId, const std::vector<MacroEventRecord>& rows, const MacroPlaySettings& settings)
{
    MacroRecord macro;
    if (macroId <= 0 || !m_store.macros.GetMacro(macroId, macro))
        return {};
    std::vector<MacroRecord> macros;
    m_store.macros.ListMacros(macros);
    const int others = m_store.macros.CountAllMacroEvents() - m_store.macros.CountMacroEvents(macroId);
    const MacroTableRoom room = RoomFor(static_cast<int>(macros.size()), others + static_cast<int>(rows.size()));
    if (!room.Fits())
        return {macroId, false, TableTooFullMessage(room)};

    // The rows are renumbered 0 .. n-1 in the order given and tied to this macro, whatever ids or
    // indexes they came with.
    std::vector<MacroEventRecord> events = rows;
    for (std::size_t i = 0; i < events.size(); ++i) {
        events[i].macroId = macroId;
        events[i].recordIndex = static_cast<int>(i);
    }
    // The old events go first, so the new set replaces them rather than being added to them.
    m_store.macros.DeleteMacroEvents(macroId);
    m_store.macros.AddMacroEvents(events);
    macro.playTimes = ClampPlayTimes(settings.playTimes);
    macro.delayType = static_cast<int>(settings.delayMode);
    // A measured delay stores the default fixed delay, so the field has a value if the mode is
    // switched back.
    macro.delayTime = settings.delayMode == DelayMode::Fixed ? settings.fixedDelayMs : macro_limits::kDefaultFixedDelayMs;
    m_store.macros.UpdateMacro(macro);
    QueueMacroTable();
    // The label is built from the new event count, so it is updated after the events are stored.
    UpdateLabels(macroId);
    return {macroId, true, {}};
}

MacroChange MacroBook::Import(const QString& path)
{
    return AddFromFile(ReadMacroFile(path));
}

MacroChange MacroBook::ImportBytes(const QByteArray& bytes)
{
    return AddFromFile(ReadMacroBytes(bytes));
}

MacroChange MacroBook::AddFromFile(const MacroFileRead& read)
{
    // A file problem becomes its message before the store is touched.
    if (!read.Ok())
        return {0, false, MacroFileProblemMessage(read.problem)};
    std::vector<MacroRecord> macros;
    m_store.macros.ListMacros(macros);
    const MacroTableRoom room = RoomFor(static_cast<int>(macros.size()) + 1,
                                        m_store.macros.CountAllMacroEvents() + static_cast<int>(read.content.events.size()));
    if (!room.Fits())
        return {0, false, TableTooFullMessage(room)};
    MacroRecord macro = read.content.macro;
    // The file's macro gets no key links, whatever it carried.
    macro.linkCount = 0;
    const int id = m_store.macros.AddMacro(macro);
    if (id <= 0)
        return {};
    std::vector<MacroEventRecord> events = read.content.events;
    for (MacroEventRecord& event : events)
        event.macroId = id;
    if (!m_store.macros.AddMacroEvents(events)) {
        // Half a macro is worse than none.
        m_store.macros.DeleteMacro(id);
        return {};
    }
    MacrosAppeared({id});
    return {id, true, {}};
}

// Unknown ids, or ids of zero or less, write no file.
bool MacroBook::Export(int macroId, const QString& path)
{
    MacroRecord macro;
    if (!Get(macroId, macro))
        return false;
    return WriteMacroFile(path, macro, Events(macroId));
}

// Each key's label is built from the macro id and its event count.
void MacroBook::UpdateLabels(int macroId)
{
    if (macroId <= 0)
        return;
    const QString label = MacroKeyLabel(macroId, m_store.macros.CountMacroEvents(macroId));
    std::vector<KeyAssignmentRecord> rows;
    m_store.keys.ListAllKeyAssignments(rows);
    std::vector<KeyAssignmentRecord> changed;
    for (KeyAssignmentRecord& row : rows) {
        // Only rows whose label differs are rewritten, so an unchanged macro costs no store write.
        if (row.macroType == assignment_kind::kMacro && row.macroValue == macroId && row.macroDesc != label) {
            row.macroDesc = label;
            changed.push_back(row);
        }
    }
    if (!changed.empty())
        m_store.keys.UpdateKeyAssignments(changed);
    // The page is refreshed even when no row changed.
    if (m_hooks.refreshKeyPage)
        m_hooks.refreshKeyPage();
}

void MacroBook::MacrosAppeared(const std::set<int>& ids)
{
    // A new macro takes the last place in the table, so no other macro moves; but a key may
    // already name its id (the key page lists ids 1 .. 10 whether they exist or not), and such a
    // key's entry was left empty while the macro did not exist: its layers go again.
    const int profile = m_hooks.pageProfile ? m_hooks.pageProfile() : 0;
    // Without a profile or a queue nothing is sent, not even the macro table.
    if (profile <= 0 || !m_hooks.queueTask)
        return;
    // The list grew: the keyboard's table gets the new places too.
    QueueMacroTable();
    std::vector<KeyAssignmentRecord> rows;
    m_store.keys.ListProfileKeyAssignments(profile, rows);
    std::set<int> layers;
    for (const KeyAssignmentRecord& row : rows) {
        // Only the shown profile's keys, and never factory Fn layers.
        if (row.macroType == assignment_kind::kMacro && ids.count(row.macroValue) > 0 && row.fnLayer < kFactoryLayerBase)
            layers.insert(row.fnLayer);
    }
    for (int layer : layers)
        m_hooks.queueTask(Task(KeyTask::SendKeyAssignments, TaskArgs{.profile = profile, .layer = layer}));
}

void MacroBook::QueueMacroTable()
{
    // Without a queue hook the change stays in the store only.
    if (m_hooks.queueTask)
        m_hooks.queueTask(Task(MacroTask::SendMacroTable));
}

} // namespace kx
