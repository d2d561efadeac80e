// Advanced keys on and off the keys of a layer.
#include "features/advanced/advanced_key_assigner.h"

#include "features/advanced/advanced_key_kinds.h"
#include "features/advanced/advanced_table_flags.h"
#include "features/keys/factory_fn_layers.h"
#include "features/keys/key_assignment_rules.h"
#include "features/keys/key_presets.h"
#include "features/keys/key_tasks.h"
#include "keyboard/key_name.h"
#include "protocol/key_action.h"
#include "store/default_config.h"
#include "features/advanced/advanced_key_stores.h"

namespace kx {

namespace {

// A pair's key value holds two key codes: the first in the low 16 bits, the second in the high.
constexpr int kHalfBits = 16;
constexpr int kHalfMask = 0xFFFF;
// The mode of a SOCD or one-key switch sits in bits 4 .. 5 of its mode byte.
constexpr int kModeShift = 4;
constexpr int kModeMask = 0x3;
// One-key switch modes read from bits 4..5 of key1Value; mode 0 means none chosen.
constexpr int kOksBothKeys = 1;
constexpr int kOksFirstKeyOnly = 2;
constexpr int kOksSecondKeyOnly = 3;
// Global settings such as the key preset are read under profile 0.
constexpr int kGlobalProfile = 0;

} // namespace

int SocdModeForSecondKey(int modeByte)
{
    // E.g. mode byte 0x11: mode 1 becomes 2 and the other bits stay, giving 0x21; modes 0 and 3
    // pass unchanged.
    const int mode = (modeByte >> kModeShift) & kModeMask;
    const int swapped = mode == 1 ? 2 : mode == 2 ? 1 : mode;
    return (modeByte & ~(kModeMask << kModeShift)) | (swapped << kModeShift);
}

AdvancedKeyAssigner::AdvancedKeyAssigner(AdvancedKeyAssignerContext context) : m_context(std::move(context)) {}

void AdvancedKeyAssigner::QueueKeyTable(KeyTask task, int profile, int layer)
{
    // Both callbacks are optional; the task is queued before the page refreshes.
    if (m_context.queueTask)
        m_context.queueTask(Task(task, TaskArgs{.profile = profile, .layer = layer}));
    if (m_context.refreshPage)
        m_context.refreshPage();
}

std::vector<KeyAssignmentRecord> AdvancedKeyAssigner::Assign(int profile, int layer, int keyCode, int macroId)
{
    std::vector<KeyAssignmentRecord> rows;
    // With no profile (0 or below) nothing is written or queued.
    if (profile <= 0)
        return rows;
    AdvancedKeyRecord record;
    // A missing, non-advanced or below-1 record writes no rows, yet the layer's key table is still
    // queued.
    if (macroId >= 1 && m_context.store.advancedKeys.GetAdvancedKey(macroId, record) && IsAdvancedKind(record.macroType)) {
        // Marks the kind's table for the next write, even when no key row is found below.
        m_context.flags.MarkAssigned(record.macroType);
        if (IsPairKind(record.macroType)) {
            AssignPair(profile, layer, record, rows);
        } else {
            KeyAssignmentRecord row;
            // A key with no stored row on this layer gets nothing; a found row keeps its other
            // fields and only its macro fields change.
            if (keyCode > 0 && m_context.store.keys.GetKeyAssignment(profile, layer, keyCode, row)) {
                row.macroType = record.macroType;
                row.macroValue = record.macroId;
                row.macroValue2 = 0;
                row.macroValue3 = 0;
                row.macroDesc = AdvancedKindLabel(record.macroType);
                rows.push_back(row);
            }
        }
        if (!rows.empty())
            m_context.store.keys.UpdateKeyAssignments(rows);
        // Pair kinds sync their performance values even when neither key had a row.
        if (IsPairKind(record.macroType) && m_context.syncPerformance)
            m_context.syncPerformance();
    }
    QueueKeyTable(KeyTask::SendKeyAssignments, profile, layer);
    return rows;
}

void AdvancedKeyAssigner::AssignPair(int profile, int layer, const AdvancedKeyRecord& record,
                                     std::vector<KeyAssignmentRecord>& rows)
{
    // E.g. key value 0x00050004 gives first key 4 and second key 5.
    const int first = record.keyValue & kHalfMask;
    const int second = (record.keyValue >> kHalfBits) & kHalfMask;
    const auto give = [&](int keyCode, int partner, int modeByte) {
        KeyAssignmentRecord row;
        // Sets the macro fields on the key's stored row (macroValue2 the whole packed pair,
        // macroValue3 the partner) and hands the key its mode, actuation from reserved, and press
        // and release from the two halves of key2Value.
        if (keyCode <= 0 || !m_context.store.keys.GetKeyAssignment(profile, layer, keyCode, row))
            return;
        row.macroType = record.macroType;
        row.macroValue = record.macroId;
        row.macroValue2 = record.keyValue;
        row.macroValue3 = partner;
        row.macroDesc = AdvancedKindLabel(record.macroType);
        rows.push_back(row);
        if (m_context.setPerformance)
            m_context.setPerformance({profile, keyCode, modeByte, record.reserved, record.key2Value & kHalfMask,
                                      (record.key2Value >> kHalfBits) & kHalfMask});
    };
    // A key the one-key switch leaves out plays as itself.
    const auto clear = [&](int keyCode) {
        KeyAssignmentRecord row;
        if (keyCode <= 0 || !m_context.store.keys.GetKeyAssignment(profile, layer, keyCode, row))
            return;
        row.macroType = assignment_kind::kNone;
        row.macroValue2 = 0;
        row.macroValue3 = 0;
        row.macroDesc = KeyName(keyCode);
        rows.push_back(row);
    };

    // Rapid switch and SOCD always take both keys; only SOCD turns the mode round for the second.
    if (record.macroType != assignment_kind::kOks) {
        give(first, second, record.key1Value);
        give(second, first,
             record.macroType == assignment_kind::kSocd ? SocdModeForSecondKey(record.key1Value) : record.key1Value);
        return;
    }
    switch ((record.key1Value >> kModeShift) & kModeMask) {
    case kOksBothKeys:
        give(first, second, record.key1Value);
        give(second, first, record.key1Value);
        break;
    case kOksFirstKeyOnly:
        give(first, second, record.key1Value);
        clear(second);
        break;
    case kOksSecondKeyOnly:
        give(second, first, record.key1Value);
        clear(first);
        break;
    default:
        break; // no mode chosen: no key changes
    }
}

void AdvancedKeyAssigner::Delete(int profile, int layer, int macroId)
{
    // Nothing is deleted or queued for a profile or record id below 1.
    if (profile <= 0 || macroId <= 0)
        return;
    m_context.store.advancedKeys.DeleteAdvancedKey(macroId);
    std::vector<KeyAssignmentRecord> rows;
    // Rows of every layer of the profile are checked; the factory Fn layers (fnLayer at or above
    // kFactoryLayerBase) are left as they are.
    m_context.store.keys.ListProfileKeyAssignments(profile, rows);
    const FactoryFnLayers factory = FactoryFnLayers::Read(m_context.store.keys);
    // The reset uses the factory Fn layers and the global key preset.
    const int preset = m_context.store.config.GetConfigNumber(kGlobalProfile, QString::fromLatin1(config_key::kKeyProfilePreset));
    std::vector<KeyAssignmentRecord> changed;
    for (KeyAssignmentRecord& row : rows) {
        if (!IsAdvancedKind(row.macroType) || row.macroValue != macroId || row.fnLayer >= kFactoryLayerBase)
            continue;
        // Both keys of a pair hold the record, so each is reset on its own turn.
        ResetRowToDefault(row, factory, preset);
        changed.push_back(row);
    }
    if (!changed.empty())
        m_context.store.keys.UpdateKeyAssignments(changed);
    QueueKeyTable(KeyTask::SendLayerKeyAssignments, profile, layer);
}

} // namespace kx
