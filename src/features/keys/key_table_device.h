// Key tables on the keyboard: reading the factory and live tables into the store, and writing
// a layer's assignments back. Runs on the device worker only.
#pragma once

#include "device/block_transfer.h"
#include "features/keys/factory_fn_layers.h"
#include "features/keys/key_action_codec.h"
#include "protocol/key_position_map.h"
#include "protocol/key_table_codec.h"
#include "features/keys/key_stores.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace kx {

class DeviceLink;
struct KeyAssignmentRecord;

// Which advanced-key tables a key-table write sends along: those marked by the assignments since
// the last write (sending the key assignments, task 7), those the layer's rows use (sending one
// layer, task 25), or all three (applying a profile).
enum class AdvancedTables
{
    Marked,
    OfTheRows,
    All,
};

// What a key-table write asks of the advanced-key tables. The slots are always numbered over
// all the rows given (every layer of the profile), so every layer's entries agree on them.
struct AdvancedKeySend
{
    AdvancedTables which = AdvancedTables::Marked;
    int layer = 0; // OfTheRows: the layer whose rows name the tables
    // Asked once the slots are numbered: the tables (flags) whose slots moved under entries the
    // keyboard holds. They go along whatever `which` says.
    std::function<int(const KeyEncodeContext& context)> moved;
};

// Sends the advanced-key tables for the given rows and fills the slot maps of the context
// that the key entries then refer to.
using AdvancedKeyTableSender = std::function<TransferResult(const std::vector<KeyAssignmentRecord>& rows,
                                                            const AdvancedKeySend& send, KeyEncodeContext& context)>;

class KeyTableDevice
{
public:
    static constexpr int kLayerCount = key_table::kLayerCount;
    static constexpr int kKeysForImport = 60; // fewer mapped keys: the table is not trusted
    static constexpr int kImportedPositions = 128;
    // The factory defaults of layers 1 .. 7 are kept under profile 1 as layers 101 .. 107.
    static constexpr int kDefaultsProfile = kFactoryRowsProfile;
    static constexpr int kDefaultsLayerBase = kFactoryLayerBase;

    KeyTableDevice(DeviceLink& link, KeyStores store, TextLookup text);

    // Reads the factory table (and learns the key position map), imports the factory defaults
    // of layers 1 .. 7 once per store, gives the profiles' unfilled Fn-layer rows their factory
    // rows, and reads the keyboard's live assignments into profile.
    // Returns the number of mapped keys.
    int ReadKeyTables(int profile);
    // Reads the eight live assignment tables into the existing rows of profile.
    TransferResult ReadLayerAssignments(int profile);
    // Sending the key assignments (task 7): advanced-key tables of the whole profile, then the
    // layer's assignment table. When the profile's slots moved under entries of other layers (a key
    // lost or changed its advanced key), the tables they point into and those layers are written
    // too.
    TransferResult SendKeyAssignments(int profile, int layer);
    // Writing one layer alone (task 25): as sending the key assignments (task 7), but the
    // advanced-key tables sent are those the layer's rows use.
    TransferResult SendLayerKeyAssignments(int profile, int layer);
    // Applying a profile: the advanced-key tables of the whole profile, then every layer's
    // assignment table, so no layer keeps what another profile left on the keyboard.
    TransferResult SendAllKeyAssignments(int profile);

    void SetAdvancedKeyTableSender(AdvancedKeyTableSender sender)
    {
        m_sendAdvancedKeyTables = std::move(sender);
    }
    const KeyPositionMap& Positions() const { return m_positions; }
    // A new layout was loaded (on any thread): its keys, and the factory layer every
    // standard-layer write starts from, are learned again by the next read of the keyboard. The
    // map and the buffer change only there, on the worker, which reads them meanwhile (music
    // frames, the live mirror, the bank read, key-table writes); until then they stay those of
    // the keyboard that is connected.
    void ClearPositions() { m_relearnPending = true; }

private:
    TransferResult ReadLayer(std::uint8_t command, int layer, KeyLayerTable& table);
    // Reads a layer's table and decodes each key's entry into the row startRow prepares (false:
    // the key is skipped); returns the rows whose entry is worth keeping. complete (when given)
    // says whether every chunk of the layer came back.
    std::vector<KeyAssignmentRecord>
    DecodeLayer(std::uint8_t command, int layer,
                const std::function<bool(int code, KeyAssignmentRecord& row)>& startRow,
                bool* complete = nullptr);
    void ImportFactoryLayers();
    TransferResult SendLayer(int profile, int layer, AdvancedTables which);
    KeyEncodeContext SendAdvancedKeyTables(const std::vector<KeyAssignmentRecord>& rows, AdvancedKeySend send,
                                           TransferResult& result);
    // The layer's table as the store's rows make it with the context's slots.
    KeyLayerTable BuildLayer(int profile, int layer, const KeyEncodeContext& context);
    TransferResult WriteLayer(int profile, int layer, KeyEncodeContext& context);
    // Compares the advanced-key entries the context gives every layer with those the keyboard
    // holds (as last read or written): returns the tables whose slots moved under a held entry,
    // and adds to `stale` the layers other than `except` whose advanced-key entries differ.
    int MovedSlots(int profile, int except, const KeyEncodeContext& context, std::vector<int>& stale);

    DeviceLink& m_link;
    KeyStores m_store;
    TextLookup m_text;
    AdvancedKeyTableSender m_sendAdvancedKeyTables;
    // The standard layer's factory table, the start of every write of that layer.
    KeyLayerTable m_layer0Defaults;
    // Whether m_layer0Defaults holds the keyboard's table (a read in which every chunk came).
    bool m_layer0Read = false;
    KeyPositionMap m_positions;
    // Each layer's table as the keyboard holds it, where known (read whole or written whole).
    std::array<KeyLayerTable, kLayerCount> m_onKeyboard;
    std::array<bool, kLayerCount> m_known{};
    std::atomic<bool> m_relearnPending{false};
};

} // namespace kx
