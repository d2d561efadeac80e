// The advanced-key editor's draft: its checks, its record and its store work.
#include "features/advanced/advanced_key_draft.h"

#include "features/advanced/advanced_key_kinds.h"
#include "features/advanced/advanced_key_stores.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace kx {

namespace {

// A DKS trigger mask gives each travel point four bits.
constexpr int kBitsPerPoint = 4;
constexpr int kByteBits = 8;
constexpr int kByteMask = 0xFF;
constexpr int kModeShift = 4;
constexpr int kModeMask = 0x3;
// Every mode byte made by ModeByte carries this low bit.
constexpr int kModeFlag = 0x01;
constexpr int kRapidSwitchMode = 1;

// Low point in bits 0..7, high in 8..15: points 10 and 20 give 10 + 20 * 256 = 5130.
int TwoPoints(int low, int high)
{
    return (low & kByteMask) | ((high & kByteMask) << kByteBits);
}

int Clamped(int value, int low, int high)
{
    return std::clamp(value, low, high);
}

} // namespace

// E.g. point 2 and an edge whose value is 1 give 1 << 9 = 512.
int DksTriggerBit(int point, DksEdge edge)
{
    // One nibble per travel point; its low two bits are the downward and upward edge.
    return 1 << (point * kBitsPerPoint + static_cast<int>(edge));
}

int ModeByte(int mode)
{
    // Mode 2 gives 0x01 | 0x20 = 0x21; only two bits of mode count, so 5 gives 0x11.
    return kModeFlag | ((mode & kModeMask) << kModeShift);
}

DraftProblem CheckDraft(const AdvancedKeyDraft& draft)
{
    switch (draft.macroType) {
    // A DKS needs its key and at least one action that has a key code.
    case assignment_kind::kDks: {
        const bool anyAction = std::any_of(draft.actions.begin(), draft.actions.end(),
                                           [](const DksKeyAction& action) { return action.keyCode > 0; });
        return draft.keyCode > 0 && anyAction ? DraftProblem::None : DraftProblem::MissingKey;
    }
    case assignment_kind::kMt:
        // A mod-tap without either key would send an empty key on the keyboard.
        return draft.keyCode > 0 && draft.firstKey > 0 && draft.secondKey > 0 ? DraftProblem::None
                                                                              : DraftProblem::MissingKey;
    // A toggle needs its key and its first key.
    case assignment_kind::kTgl:
        return draft.keyCode > 0 && draft.firstKey > 0 ? DraftProblem::None : DraftProblem::MissingKey;
    case assignment_kind::kRs:
    case assignment_kind::kSocd:
    case assignment_kind::kOks:
        // Each pair key must fit in its half of the packed key value, so codes above kPairHalfMask
        // are refused as missing.
        if (draft.pairFirst <= 0 || draft.pairSecond <= 0 || draft.pairFirst > kPairHalfMask ||
            draft.pairSecond > kPairHalfMask)
            return DraftProblem::MissingKey;
        return draft.pairFirst == draft.pairSecond ? DraftProblem::SameKeys : DraftProblem::None;
    default:
        return DraftProblem::NotAdvanced;
    }
}

AdvancedKeyRecord RecordOfDraft(const AdvancedKeyDraft& draft, int profile, int layer)
{
    using namespace advanced_range;
    AdvancedKeyRecord record;
    record.profile = profile;
    record.fnLayer = layer;
    record.macroType = draft.macroType;
    record.name = AdvancedKindLabel(draft.macroType);
    // Clamped once here; only the pair kinds use these two.
    const int sensitivity = Clamped(draft.sensitivity, kSensitivityMin, kSensitivityMax);
    const int actuation = Clamped(draft.actuation, kActuationMin, kActuationMax);
    switch (draft.macroType) {
    case assignment_kind::kDks: {
        std::array<int, kDksPointCount> points{};
        for (int i = 0; i < kDksPointCount; ++i)
            points[static_cast<std::size_t>(i)] = Clamped(draft.points[static_cast<std::size_t>(i)], kPointMin, kPointMax);
        record.keyValue = draft.keyCode;
        record.key1Value = TwoPoints(points[0], points[1]);
        record.key2Value = TwoPoints(points[2], points[3]);
        QStringList names;
        for (const DksKeyAction& action : draft.actions)
            names << action.keyName;
        // key1Name holds the action names joined by '+', e.g. "A" and "B" give "A+B".
        record.key1Name = names.join(QLatin1Char('+'));
        record.reserved = draft.keyCode;
        break;
    }
    case assignment_kind::kMt:
        record.keyValue = draft.keyCode;
        record.key1Value = draft.firstKey;
        record.key2Value = draft.secondKey;
        record.key1Name = draft.firstName;
        record.key2Name = draft.secondName;
        // Hold time in milliseconds: hold steps are clamped to kHoldMin..kHoldMax, then multiplied
        // by kHoldStepMs.
        record.reserved = Clamped(draft.holdSteps, kHoldMin, kHoldMax) * kHoldStepMs;
        break;
    case assignment_kind::kTgl:
        record.keyValue = draft.keyCode;
        record.key1Value = draft.firstKey;
        record.key1Name = draft.firstName;
        break;
    case assignment_kind::kRs:
        record.keyValue = PackPair(draft.pairFirst, draft.pairSecond);
        // Rapid switch stores the fixed value 1 here, not a ModeByte.
        record.key1Value = kRapidSwitchMode;
        // Press and release sensitivity are the same for rapid switch and one-key switch.
        record.key2Value = PackPair(sensitivity, sensitivity);
        record.reserved = actuation;
        break;
    case assignment_kind::kSocd: {
        // Only SOCD can take a separate release sensitivity, clamped like the press one.
        const int release = draft.separateSensitivity
                                ? Clamped(draft.releaseSensitivity, kSensitivityMin, kSensitivityMax)
                                : sensitivity;
        record.keyValue = PackPair(draft.pairFirst, draft.pairSecond);
        record.key1Value = ModeByte(draft.mode);
        record.key2Value = PackPair(sensitivity, release);
        record.reserved = actuation;
        break;
    }
    case assignment_kind::kOks:
        record.keyValue = PackPair(draft.pairFirst, draft.pairSecond);
        record.key1Value = ModeByte(draft.mode);
        record.key2Value = PackPair(sensitivity, sensitivity);
        record.reserved = actuation;
        break;
    default:
        break;
    }
    return record;
}

int StoreDraft(AdvancedKeyStores store, const AdvancedKeyDraft& draft, int profile, int layer, int editId)
{
    // 0 means nothing was stored: no profile, or a draft CheckDraft rejects.
    if (profile <= 0 || CheckDraft(draft) != DraftProblem::None)
        return 0;
    AdvancedKeyRecord record = RecordOfDraft(draft, profile, layer);
    int id = editId;
    if (editId >= 1) {
        AdvancedKeyRecord stored;
        // An edit keeps the record's kind and keys: only its values change.
        if (!store.advancedKeys.GetAdvancedKey(editId, stored) || stored.macroType != draft.macroType)
            return 0;
        // The update keeps the edited record's id; a failed update stores nothing more and returns
        // 0.
        record.macroId = editId;
        if (!store.advancedKeys.UpdateAdvancedKey(editId, record))
            return 0;
    } else {
        // A new record takes the id the store assigns; an id below 1 counts as failure.
        id = store.advancedKeys.AddAdvancedKey(record);
        if (id < 1)
            return 0;
    }
    if (draft.macroType == assignment_kind::kDks) {
        // A DKS's key items are replaced whole: all old ones go, then one per action in the draft,
        // in order.
        store.advancedKeys.DeleteKeyItems(id);
        for (const DksKeyAction& action : draft.actions) {
            KeyItemRecord item;
            item.macroId = id;
            // Only the bits of the trigger mask within kPairHalfMask are kept.
            item.triggerState1 = action.triggerMask & kPairHalfMask;
            item.keyValue = action.keyCode;
            item.keyName = action.keyName;
            store.advancedKeys.AddKeyItem(item);
        }
    }
    return id;
}

bool LoadDraft(AdvancedKeyStores store, int macroId, AdvancedKeyDraft& draft)
{
    AdvancedKeyRecord record;
    // Fails for an id below 1, a record not found, or one that is not an advanced kind; the draft
    // is left untouched then.
    if (macroId < 1 || !store.advancedKeys.GetAdvancedKey(macroId, record) || !IsAdvancedKind(record.macroType))
        return false;
    // The draft is reset first, so no field of an earlier kind carries over.
    draft = AdvancedKeyDraft{};
    draft.macroType = record.macroType;
    switch (record.macroType) {
    case assignment_kind::kDks: {
        draft.keyCode = record.keyValue;
        // Undoes TwoPoints: key1Value holds points 0 and 1, key2Value points 2 and 3, e.g. 5130
        // gives 10 and 20.
        draft.points = {record.key1Value & kByteMask, (record.key1Value >> kByteBits) & kByteMask,
                        record.key2Value & kByteMask, (record.key2Value >> kByteBits) & kByteMask};
        std::vector<KeyItemRecord> items;
        store.advancedKeys.ListKeyItems(macroId, items);
        // Items fill the actions in the order the store lists them; items beyond the draft's
        // action count are ignored.
        for (std::size_t i = 0; i < items.size() && i < draft.actions.size(); ++i)
            draft.actions[i] = {items[i].keyValue, items[i].keyName, items[i].triggerState1 & kPairHalfMask};
        break;
    }
    case assignment_kind::kMt:
        draft.keyCode = record.keyValue;
        draft.firstKey = record.key1Value;
        draft.firstName = record.key1Name;
        draft.secondKey = record.key2Value;
        draft.secondName = record.key2Name;
        // reserved divided by kHoldStepMs, rounded down and clamped, undoes the multiplication in
        // RecordOfDraft.
        draft.holdSteps = std::clamp(record.reserved / advanced_range::kHoldStepMs, advanced_range::kHoldMin,
                                     advanced_range::kHoldMax);
        break;
    case assignment_kind::kTgl:
        draft.keyCode = record.keyValue;
        draft.firstKey = record.key1Value;
        draft.firstName = record.key1Name;
        break;
    // The pair kinds: the halves of keyValue and key2Value go back into keys and sensitivities.
    default:
        draft.pairFirst = PairFirst(record.keyValue);
        draft.pairSecond = PairSecond(record.keyValue);
        draft.sensitivity = PairFirst(record.key2Value);
        draft.releaseSensitivity = PairSecond(record.key2Value);
        // SOCD's release sensitivity counts as separate only when it differs from the press one;
        // the other pair kinds never show it as separate.
        draft.separateSensitivity =
            record.macroType == assignment_kind::kSocd && draft.releaseSensitivity != draft.sensitivity;
        draft.actuation = record.reserved;
        draft.mode = (record.key1Value >> kModeShift) & kModeMask;
        break;
    }
    return true;
}

} // namespace kx
