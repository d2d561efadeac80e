// The advanced-key page's list: one item per advanced key held on a layer, with its kind, its
// keys and, for SOCD and the one-key switch, its mode.
#pragma once

#include "features/keys/key_action_codec.h"
#include "features/advanced/advanced_key_stores.h"

#include <QString>
#include <vector>

namespace kx {


struct AdvancedListItem
{
    int macroId = 0;
    int macroType = 0;
    // The keys holding it on the layer, in row order (both keys of a pair when both hold it).
    std::vector<int> keys;
    // "SOCD  A / D", then the mode in brackets where the kind has one.
    QString text;
};

// The layer's advanced keys of the profile, in the order their first key's row comes.
std::vector<AdvancedListItem> LayerAdvancedKeys(AdvancedKeyStores store, int profile, int layer, const TextLookup& text);

// The index of the item a key holds; -1 when it holds none.
int ItemOfKey(const std::vector<AdvancedListItem>& items, int keyCode);

} // namespace kx
