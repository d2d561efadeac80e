// Factory rows of the Fn layers and the profiles' rows that follow them.
#include "features/keys/factory_fn_layers.h"

#include "features/keys/key_assignment_rules.h"
#include "protocol/key_action.h"
#include "protocol/key_table_codec.h"
#include "features/keys/key_stores.h"


namespace kx {

namespace {

// What earlier versions stored on every Fn-layer key of a new profile.
constexpr int kOldNewProfileFunction = 1;

} // namespace

FactoryFnLayers FactoryFnLayers::Read(KeyAssignmentStore& keyRows)
{
    std::vector<KeyAssignmentRecord> all;
    for (int layer = 1; layer < key_table::kLayerCount; ++layer) {
        std::vector<KeyAssignmentRecord> rows;
        keyRows.ListKeyAssignments(kFactoryRowsProfile, kFactoryLayerBase + layer, rows);
        all.insert(all.end(), rows.begin(), rows.end());
    }
    return FromRows(all);
}

FactoryFnLayers FactoryFnLayers::FromRows(const std::vector<KeyAssignmentRecord>& factoryRows)
{
    FactoryFnLayers layers;
    for (const KeyAssignmentRecord& row : factoryRows) {
        const int layer = row.fnLayer - kFactoryLayerBase;
        if (row.profile == kFactoryRowsProfile && layer >= 1 && layer < key_table::kLayerCount)
            layers.m_rows[{layer, row.keyCode}] = row;
    }
    return layers;
}

const KeyAssignmentRecord* FactoryFnLayers::Find(int layer, int keyCode) const
{
    const auto found = m_rows.find({layer, keyCode});
    return found == m_rows.end() ? nullptr : &found->second;
}

bool IsUnfilledFnLayerRow(const KeyAssignmentRecord& row)
{
    if (row.fnLayer < 1 || row.fnLayer >= kFactoryLayerBase)
        return false;
    if (row.macroType == assignment_kind::kNone)
        return true;
    return row.macroType == assignment_kind::kFunction && row.macroValue == kOldNewProfileFunction &&
           row.macroValue2 == 0 && row.macroValue3 == 0 && row.macroDesc.isEmpty();
}

int FillFnLayersFromFactory(KeyStores store, const FactoryFnLayers& factory)
{
    std::vector<ProfileRecord> profiles;
    store.profiles.ListProfiles(profiles);
    std::vector<KeyAssignmentRecord> changed;
    for (const ProfileRecord& profile : profiles) {
        std::vector<KeyAssignmentRecord> rows;
        store.keys.ListProfileKeyAssignments(profile.profile, rows);
        // Only a profile that was never filled is: once most keys of its Fn layers that have a
        // factory action hold one, an empty key among them is the user's choice (the key a
        // one-key switch leaves out) and stays empty, as the keyboard holds it.
        int withFactory = 0;
        int filled = 0;
        for (const KeyAssignmentRecord& row : rows) {
            if (row.fnLayer < 1 || row.fnLayer >= kFactoryLayerBase || factory.Find(row.fnLayer, row.keyCode) == nullptr)
                continue;
            ++withFactory;
            filled += IsUnfilledFnLayerRow(row) ? 0 : 1;
        }
        if (2 * filled > withFactory)
            continue;
        for (KeyAssignmentRecord& row : rows) {
            if (!IsUnfilledFnLayerRow(row))
                continue;
            if (const KeyAssignmentRecord* found = factory.Find(row.fnLayer, row.keyCode))
                ResetFromFactoryRow(row, *found);
            else if (row.macroType != assignment_kind::kNone)
                ClearRow(row);
            else
                continue;
            changed.push_back(row);
        }
    }
    if (!changed.empty())
        store.keys.UpdateKeyAssignments(changed);
    return static_cast<int>(changed.size());
}

} // namespace kx
