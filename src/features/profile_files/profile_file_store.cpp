// Writing a profile file's content into a new profile.
#include "features/profile_files/profile_file.h"

#include "protocol/macro_table_codec.h"
#include "features/profile_files/profile_file_stores.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace kx {

namespace {

// Rows of the keyboard's factory Fn layers are kept under layers 100 + L.
constexpr int kFactoryLayerRows = 100;

constexpr int kPlaysMacro = 3;
constexpr int kFirstAdvancedKind = 14;
constexpr int kLastAdvancedKind = 19;
constexpr int kFirstPairKind = 17; // RS, SOCD and OKS hold a pair of keys

bool SameEvents(const std::vector<MacroEventRecord>& a, const std::vector<MacroEventRecord>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].type != b[i].type || a[i].value != b[i].value || a[i].desc != b[i].desc ||
            a[i].delayTime != b[i].delayTime)
            return false;
    }
    return true;
}

// A key plays a macro under a label of the macro's id and, when it has events, their number.
QString MacroLabel(int macroId, int eventCount)
{
    return eventCount > 0 ? QStringLiteral("M%1\n(%2)").arg(macroId).arg(eventCount) : QStringLiteral("M%1").arg(macroId);
}

// The file macro that an existing one (name, settings and events) matches, or -1.
struct ExistingMacros
{
    std::vector<MacroRecord> records;
    std::vector<std::vector<MacroEventRecord>> events;

    int Matching(const ProfileFileContent::Macro& macro) const
    {
        for (std::size_t i = 0; i < records.size(); ++i) {
            const MacroRecord& here = records[i];
            if (here.name == macro.record.name && here.playTimes == macro.record.playTimes &&
                here.delayType == macro.record.delayType && here.delayTime == macro.record.delayTime &&
                SameEvents(events[i], macro.events))
                return static_cast<int>(i);
        }
        return -1;
    }
};

ExistingMacros ListExisting(ProfileFileStores store)
{
    ExistingMacros existing;
    store.macros.ListMacros(existing.records);
    existing.events.resize(existing.records.size());
    for (std::size_t i = 0; i < existing.records.size(); ++i)
        store.macros.ListMacroEvents(existing.records[i].macroId, existing.events[i]);
    return existing;
}

// Do the macros the file would add (as MergeMacros adds them) fit the keyboard's table beside
// the macros there already? Counted before anything is written.
bool MacrosFit(ExistingMacros after, const ProfileFileContent& content, ProfileImportResult& result)
{
    QSet<int> seen;
    for (const ProfileFileContent::Macro& macro : content.macros) {
        if (seen.contains(macro.fileId))
            continue;
        seen.insert(macro.fileId);
        if (after.Matching(macro) < 0) {
            after.records.push_back(macro.record);
            after.events.push_back(macro.events);
        }
    }
    int events = 0;
    for (const auto& list : after.events)
        events += static_cast<int>(list.size());
    result.macrosOver = std::max(0, static_cast<int>(after.records.size()) - macro_table::kSlots);
    result.eventsOver = std::max(0, events - macro_table::kMaxEvents);
    return result.macrosOver == 0 && result.eventsOver == 0;
}

// The macros of the file as macros of this database: an identical macro (name, settings and
// events) is taken as it is, any other is added. Returns file id -> (id here, number of events).
bool MergeMacros(ProfileFileStores store, ExistingMacros existing, const ProfileFileContent& content,
                 QHash<int, std::pair<int, int>>& ids)
{
    for (const ProfileFileContent::Macro& macro : content.macros) {
        if (ids.contains(macro.fileId))
            continue; // a repeated id: its first macro counts
        const int match = existing.Matching(macro);
        int id = match >= 0 ? existing.records[match].macroId : 0;
        if (id == 0) {
            MacroRecord record = macro.record;
            record.linkCount = 0;
            id = store.macros.AddMacro(record);
            if (id <= 0)
                return false;
            std::vector<MacroEventRecord> events = macro.events;
            for (std::size_t i = 0; i < events.size(); ++i) {
                events[i].macroId = id;
                events[i].recordIndex = static_cast<int>(i);
            }
            if (!events.empty() && !store.macros.AddMacroEvents(events))
                return false;
            // A later file macro identical to this one takes it too.
            record.macroId = id;
            existing.records.push_back(record);
            existing.events.push_back(events);
        }
        ids.insert(macro.fileId, {id, static_cast<int>(macro.events.size())});
    }
    return true;
}

} // namespace

bool WriteProfileContent(ProfileFileStores store, int profile, const ProfileFileContent& content,
                         ProfileImportResult* result)
{
    if (profile <= 0)
        return false;

    // What this keyboard has: the new profile's default rows.
    std::vector<KeyAssignmentRecord> defaults;
    store.keys.ListProfileKeyAssignments(profile, defaults);
    QSet<std::pair<int, int>> slots; // (layer, key code)
    QSet<int> keyCodes;
    for (const KeyAssignmentRecord& row : defaults) {
        slots.insert({row.fnLayer, row.keyCode});
        keyCodes.insert(row.keyCode);
    }
    QSet<int> dropped;
    ProfileImportResult counts;

    ExistingMacros existing = ListExisting(store);
    if (!MacrosFit(existing, content, counts)) {
        if (result != nullptr)
            *result = counts;
        return false;
    }
    QHash<int, std::pair<int, int>> macroIds;
    if (!MergeMacros(store, std::move(existing), content, macroIds))
        return false;

    // The key an advanced key sits on is not in the file; the keys holding it tell it again.
    QHash<int, int> keyValueOf;
    for (const KeyAssignmentRecord& key : content.keys) {
        if (key.macroType >= kFirstAdvancedKind && key.macroType <= kLastAdvancedKind && !keyValueOf.contains(key.macroValue))
            keyValueOf.insert(key.macroValue, key.macroType >= kFirstPairKind ? key.macroValue2 : key.keyCode);
    }

    QHash<int, int> advancedIds;
    for (const ProfileFileContent::AdvancedKey& key : content.advancedKeys) {
        AdvancedKeyRecord record = key.record;
        record.profile = profile;
        record.name.clear();
        record.keyValue = keyValueOf.value(key.fileId, 0);
        const int id = store.advancedKeys.AddAdvancedKey(record);
        if (id <= 0)
            return false;
        if (!advancedIds.contains(key.fileId))
            advancedIds.insert(key.fileId, id);
        for (KeyItemRecord item : key.items) {
            item.macroId = id;
            item.triggerState2 = item.triggerState3 = item.triggerState4 = 0;
            if (store.advancedKeys.AddKeyItem(item) <= 0)
                return false;
        }
    }

    std::vector<KeyAssignmentRecord> keys;
    for (KeyAssignmentRecord key : content.keys) {
        // The first profile also holds the keyboard's factory Fn layers (layers 100 and up);
        // they come with the file but belong to the keyboard this one reads itself.
        if (key.fnLayer >= kFactoryLayerRows)
            continue;
        if (!slots.contains({key.fnLayer, key.keyCode})) {
            dropped.insert(key.keyCode);
            continue;
        }
        key.profile = profile;
        // A key map shared without its macros or advanced keys: such keys keep their defaults.
        if (key.macroType == kPlaysMacro) {
            if (!macroIds.contains(key.macroValue)) {
                ++counts.keysWithoutTarget;
                continue;
            }
            const auto [id, events] = macroIds.value(key.macroValue);
            key.macroValue = id;
            key.macroDesc = MacroLabel(id, events);
        } else if (key.macroType >= kFirstAdvancedKind && key.macroType <= kLastAdvancedKind) {
            if (!advancedIds.contains(key.macroValue)) {
                ++counts.keysWithoutTarget;
                continue;
            }
            key.macroValue = advancedIds.value(key.macroValue);
        }
        keys.push_back(std::move(key));
    }
    if (!keys.empty() && !store.keys.UpdateKeyAssignments(keys))
        return false;

    std::vector<KeyPerfRecord> performance;
    for (KeyPerfRecord row : content.performance) {
        if (!keyCodes.contains(row.keyCode)) {
            dropped.insert(row.keyCode);
            continue;
        }
        row.profile = profile;
        performance.push_back(row);
    }
    if (!performance.empty() && !store.keyPerf.UpdateKeyPerf(performance))
        return false;

    for (const LightRecord& light : content.lights) {
        LightRecord row;
        if (!store.lights.GetLight(profile, light.mode, row))
            continue;
        row.brightness = light.brightness;
        row.speed = light.speed;
        row.direction = light.direction;
        row.colorful = light.colorful;
        row.colorindex = light.colorindex;
        row.colorValue = light.colorValue;
        row.status = light.status;
        if (!store.lights.UpdateLight(row.mode, row))
            return false;
    }

    std::vector<UserLightColourRecord> colours;
    for (UserLightColourRecord colour : content.colours) {
        if (!keyCodes.contains(colour.keyCode)) {
            dropped.insert(colour.keyCode);
            continue;
        }
        colour.profile = profile;
        colour.userlightId = profile;
        colours.push_back(colour);
    }
    if (!colours.empty())
        store.lights.AddUserLightColours(colours);

    counts.droppedKeys = static_cast<int>(dropped.size());
    if (result != nullptr)
        *result = counts;
    return true;
}

} // namespace kx
