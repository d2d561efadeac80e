// The advanced keys of a layer, as the page lists them.
#include "features/advanced/advanced_key_list.h"

#include "features/advanced/advanced_key_kinds.h"
#include "keyboard/key_name.h"
#include "features/advanced/advanced_key_stores.h"
#include "texts/text_ids.h"

#include <QStringList>
#include <algorithm>

namespace kx {

namespace {

constexpr int kModeShift = 4;
// The mode sits in bits 4 .. 5 of key1Value. For example, 0x21 gives (0x21 >> 4) & 3 = 2.
constexpr int kModeMask = 0x3;

QString ItemText(const AdvancedListItem& item, const AdvancedKeyRecord* record, const TextLookup& text)
{
    QStringList keys;
    for (int keyCode : item.keys)
        keys << KeyName(keyCode);
    QString line = AdvancedKindLabel(item.macroType) + QStringLiteral("  ") + keys.join(QStringLiteral(" / "));
    // With no record, or a record of another kind, the line stops at the label and the keys.
    if (record == nullptr || record->macroType != item.macroType)
        return line;
    const int mode = (record->key1Value >> kModeShift) & kModeMask;
    switch (item.macroType) {
    case assignment_kind::kMt:
    case assignment_kind::kTgl:
    {
        QStringList names;
        // Mod-tap and toggle show up to two action names, and empty ones are left out, so a toggle
        // shows only its first.
        for (const QString& name : {record->key1Name, record->key2Name}) {
            if (!name.isEmpty())
                names << name;
        }
        line += QStringLiteral("  \u2192 ") + names.join(QStringLiteral(" / "));
        break;
    }
    case assignment_kind::kDks:
        line += QStringLiteral("  \u2192 ") + record->key1Name;
        break;
    case assignment_kind::kSocd:
        // Without a text lookup the mode is not shown.
        if (text)
            line += QStringLiteral("  (%1)").arg(text(text_id::kSocdModeFirst + mode));
        break;
    case assignment_kind::kOks:
        if (text)
            line += QStringLiteral("  (%1)").arg(text(text_id::kOksModeFirst + mode));
        break;
    default:
        break;
    }
    return line;
}

} // namespace

std::vector<AdvancedListItem> LayerAdvancedKeys(AdvancedKeyStores store, int profile, int layer, const TextLookup& text)
{
    std::vector<AdvancedListItem> items;
    // A profile id of 0 or less gives an empty list without reading the store.
    if (profile <= 0)
        return items;
    std::vector<KeyAssignmentRecord> rows;
    store.keys.ListKeyAssignments(profile, layer, rows);
    for (const KeyAssignmentRecord& row : rows) {
        // Rows of other kinds, and rows with no record id, are not listed.
        if (!IsAdvancedKind(row.macroType) || row.macroValue <= 0)
            continue;
        // Rows are grouped by id and kind together, so items keep the order of each one's first
        // row.
        auto found = std::find_if(items.begin(), items.end(), [&](const AdvancedListItem& item) {
            return item.macroId == row.macroValue && item.macroType == row.macroType;
        });
        if (found == items.end()) {
            items.push_back({row.macroValue, row.macroType, {}, {}});
            // The iterator is taken again after push_back, because growing the vector invalidates
            // the old one.
            found = items.end() - 1;
        }
        found->keys.push_back(row.keyCode);
    }
    for (AdvancedListItem& item : items) {
        AdvancedKeyRecord record;
        const bool known = store.advancedKeys.GetAdvancedKey(item.macroId, record);
        item.text = ItemText(item, known ? &record : nullptr, text);
    }
    return items;
}

int ItemOfKey(const std::vector<AdvancedListItem>& items, int keyCode)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The first item holding the key wins.
        if (std::find(items[i].keys.begin(), items[i].keys.end(), keyCode) != items[i].keys.end())
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace kx
