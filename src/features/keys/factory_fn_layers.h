// The keyboard's factory rows of its Fn layers. The first read of a keyboard stores them under
// profile 1 as layers 101 .. 107; a new profile's Fn layers start from them and resetting a key
// on an Fn layer puts its factory row back.
#pragma once

#include "store/records.h"
#include "features/keys/key_stores.h"

#include <map>
#include <utility>
#include <vector>

namespace kx {


inline constexpr int kFactoryRowsProfile = 1;
inline constexpr int kFactoryLayerBase = 100;

class FactoryFnLayers
{
public:
    // Every stored factory row of layers 1 .. 7.
    static FactoryFnLayers Read(KeyAssignmentStore& keyRows);
    static FactoryFnLayers FromRows(const std::vector<KeyAssignmentRecord>& factoryRows);

    bool Empty() const { return m_rows.empty(); }
    // The factory row of a key on Fn layer `layer` (1 .. 7), or null when the keyboard has none.
    const KeyAssignmentRecord* Find(int layer, int keyCode) const;

private:
    std::map<std::pair<int, int>, KeyAssignmentRecord> m_rows; // (layer, key code) -> row
};

// Whether an Fn-layer row holds nothing of the user's: empty, or the keyboard function 1 with no
// label that earlier versions gave every Fn-layer key of a new profile (a user's own choice of
// that function from the value list carries its label).
bool IsUnfilledFnLayerRow(const KeyAssignmentRecord& row);

// Gives every unfilled Fn-layer row of every profile its factory row, or makes it empty where the
// keyboard has none, so that no layer sends a function the user never chose. Run once the
// factory rows are stored: a store made before the first read has profiles whose Fn layers were
// created empty. Returns the number of rows changed.
int FillFnLayersFromFactory(KeyStores store, const FactoryFnLayers& factory);

} // namespace kx
