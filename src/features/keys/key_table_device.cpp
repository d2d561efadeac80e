// Key tables on the keyboard: commands 0x07 (factory tables), 0x08 (live tables, read) and
// 0x09 (live tables, write); 3-byte entries, a layer every 512 bytes, ten 56-byte chunks.
#include "features/keys/key_table_device.h"

#include "device/block_transfer.h"
#include "device/device_link.h"
#include "features/keys/key_value_lists.h"
#include "protocol/advanced_key_codec.h"
#include "protocol/block_chunks.h"
#include "features/keys/key_stores.h"
#include "store/records.h"

#include <algorithm>

namespace kx {

namespace {

// Whether an entry lies, even in part, in a chunk that did not come back: its lost bytes read
// as zero, so it would be taken for an entry the keyboard never had.
bool EntryLost(int position, const TransferResult& read)
{
    const std::size_t start = static_cast<std::size_t>(position) * kKeyActionSize;
    const int first = static_cast<int>(start / block::kChunkSize);
    const int last = static_cast<int>((start + kKeyActionSize - 1) / block::kChunkSize);
    return std::any_of(read.failedChunks.begin(), read.failedChunks.end(),
                       [first, last](int chunk) { return chunk == first || chunk == last; });
}

void ApplyDecoded(const DecodedKeyAction& decoded, KeyAssignmentRecord& row)
{
    row.macroType = decoded.macroType;
    if (decoded.hasValue)
        row.macroValue = decoded.macroValue;
    if (decoded.hasValue2)
        row.macroValue2 = decoded.macroValue2;
    row.macroDesc = decoded.label;
}

} // namespace

KeyTableDevice::KeyTableDevice(DeviceLink& link, KeyStores store, TextLookup text)
    : m_link(link), m_store(store), m_text(std::move(text))
{
}

TransferResult KeyTableDevice::ReadLayer(std::uint8_t command, int layer, KeyLayerTable& table)
{
    // A chunk that is not answered stays zero.
    TransferResult result;
    for (int i = 0; i < key_table::kChunksPerLayer; ++i) {
        Frame frame = KeyLayerReadRequest(command, layer, i);
        if (m_link.QueryFrame(frame))
            TakeKeyLayerReply(frame, i, table);
        else
            result.failedChunks.push_back(i);
    }
    return result;
}

int KeyTableDevice::ReadKeyTables(int profile)
{
    m_known.fill(false);
    m_relearnPending = false;
    SendBeginFrame(m_link);
    m_positions.Clear();
    m_layer0Defaults = {};
    m_layer0Read = ReadLayer(command::kReadDefaultKeys, 0, m_layer0Defaults).failedChunks.empty();
    m_positions.Build(m_layer0Defaults.Bytes().data(), m_layer0Defaults.Bytes().size());

    if (m_positions.KeyCount() > kKeysForImport) {
        std::vector<KeyAssignmentRecord> existing;
        if (m_store.keys.ListKeyAssignments(kDefaultsProfile, kDefaultsLayerBase + 1, existing) <= 0)
            ImportFactoryLayers();
        // Profiles made before the factory rows were known (the first read of a fresh store
        // makes its profiles first) get them now, before the keyboard's own entries are read.
        FillFnLayersFromFactory(m_store, FactoryFnLayers::Read(m_store.keys));
        ReadLayerAssignments(profile);
    }
    SendEndFrame(m_link);
    return m_positions.KeyCount();
}

std::vector<KeyAssignmentRecord>
KeyTableDevice::DecodeLayer(std::uint8_t command, int layer,
                            const std::function<bool(int code, KeyAssignmentRecord&)>& startRow,
                            bool* complete)
{
    KeyLayerTable table;
    const TransferResult read = ReadLayer(command, layer, table);
    if (complete)
        *complete = read.failedChunks.empty();
    if (command == command::kReadAssignments && layer >= 0 && layer < kLayerCount) {
        m_onKeyboard[layer] = table;
        m_known[layer] = read.failedChunks.empty();
    }
    // The keyboard names a macro by its place in the store's list; the store keeps its id.
    std::vector<MacroRecord> macros;
    m_store.macros.ListMacros(macros);
    std::vector<KeyAssignmentRecord> rows;
    for (int p = 0; p < kImportedPositions; ++p) {
        const int code = m_positions.CodeAt(p);
        const KeyAction entry = table.EntryAt(p);
        KeyAssignmentRecord row;
        if (code < 1 || entry.kind == 0 || EntryLost(p, read))
            continue;
        DecodedKeyAction decoded = DecodeKeyAction(entry, m_text);
        if (decoded.macroType == assignment_kind::kMacro) {
            if (entry.value1 >= macros.size())
                continue; // a macro this store does not have: the row stays as it was
            decoded.macroValue = macros[entry.value1].macroId;
            // Labelled as the value list labels the macro: its id and its number of steps.
            decoded.label = MacroKeyLabel(decoded.macroValue, m_store.macros.CountMacroEvents(decoded.macroValue));
        }
        if (!startRow(code, row))
            continue;
        ApplyDecoded(decoded, row);
        if (row.macroType >= 1)
            rows.push_back(row);
    }
    return rows;
}

void KeyTableDevice::ImportFactoryLayers()
{
    // All layers or none: the import runs once per store, so a keyboard that leaves (or loses a
    // chunk) half way must leave nothing behind, and the next read imports them all.
    std::vector<KeyAssignmentRecord> imported;
    for (int layer = 1; layer < kLayerCount; ++layer) {
        bool complete = false;
        const std::vector<KeyAssignmentRecord> rows = DecodeLayer(
            command::kReadDefaultKeys, layer,
            [layer](int code, KeyAssignmentRecord& row) {
                row.profile = kDefaultsProfile;
                row.fnLayer = kDefaultsLayerBase + layer;
                row.keyCode = code;
                return true;
            },
            &complete);
        if (!complete)
            return;
        imported.insert(imported.end(), rows.begin(), rows.end());
    }
    if (!imported.empty())
        m_store.keys.InsertKeyAssignments(imported);
}

TransferResult KeyTableDevice::ReadLayerAssignments(int profile)
{
    if (profile <= 0)
        return {};
    for (int layer = 0; layer < kLayerCount; ++layer) {
        // Only rows that exist are updated.
        const std::vector<KeyAssignmentRecord> rows = DecodeLayer(
            command::kReadAssignments, layer, [this, profile, layer](int code, KeyAssignmentRecord& row) {
                return m_store.keys.GetKeyAssignment(profile, layer, code, row);
            });
        if (!rows.empty())
            m_store.keys.UpdateKeyAssignments(rows);
    }
    return {};
}

TransferResult KeyTableDevice::SendKeyAssignments(int profile, int layer)
{
    return SendLayer(profile, layer, AdvancedTables::Marked);
}

TransferResult KeyTableDevice::SendLayerKeyAssignments(int profile, int layer)
{
    return SendLayer(profile, layer, AdvancedTables::OfTheRows);
}

KeyEncodeContext KeyTableDevice::SendAdvancedKeyTables(const std::vector<KeyAssignmentRecord>& rows,
                                                       AdvancedKeySend send, TransferResult& result)
{
    KeyEncodeContext context;
    context.positions = &m_positions;
    if (m_sendAdvancedKeyTables)
        result.Add(m_sendAdvancedKeyTables(rows, send, context));
    return context;
}

namespace {

// The advanced-key table an entry points into (its flag), 0 for any other entry.
int AdvancedTableOfEntry(const KeyAction& entry)
{
    switch (entry.kind) {
    case key_action_kind::kDks:
        return advanced_table::kDksFlag;
    case key_action_kind::kTgl:
        return advanced_table::kToggleFlag;
    case key_action_kind::kMt:
    case key_action_kind::kRs:
    case key_action_kind::kSocd:
    case key_action_kind::kOks:
        return advanced_table::kPairFlag;
    default:
        return 0;
    }
}

} // namespace

int KeyTableDevice::MovedSlots(int profile, int except, const KeyEncodeContext& context, std::vector<int>& stale)
{
    int moved = 0;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (!m_known[layer])
            continue;
        const KeyLayerTable built = BuildLayer(profile, layer, context);
        const KeyLayerTable& held = m_onKeyboard[layer];
        bool differs = false;
        for (int p = 0; p < key_table::kEntryCount; ++p) {
            const KeyAction now = built.EntryAt(p);
            const KeyAction before = held.EntryAt(p);
            const int table = AdvancedTableOfEntry(now);
            if (table == 0 && AdvancedTableOfEntry(before) == 0)
                continue;
            if (now == before)
                continue;
            differs = true;
            // The same kind of entry naming another slot: the table under it was renumbered.
            if (table != 0 && now.kind == before.kind && now.value1 != before.value1)
                moved |= table;
        }
        if (differs && layer != except)
            stale.push_back(layer);
    }
    return moved;
}

TransferResult KeyTableDevice::SendLayer(int profile, int layer, AdvancedTables which)
{
    // The slots are numbered over the whole profile, so every layer's entries agree on them.
    std::vector<KeyAssignmentRecord> rows;
    if (profile > 0)
        m_store.keys.ListProfileKeyAssignments(profile, rows);
    std::vector<int> stale;
    AdvancedKeySend send;
    send.which = which;
    send.layer = layer;
    send.moved = [this, profile, layer, &stale](const KeyEncodeContext& context) {
        return MovedSlots(profile, layer, context, stale);
    };
    TransferResult result;
    KeyEncodeContext context = SendAdvancedKeyTables(rows, send, result);
    result.Add(WriteLayer(profile, layer, context));
    // Other layers whose entries no longer match the tables just sent.
    for (int other : stale)
        result.Add(WriteLayer(profile, other, context));
    return result;
}

TransferResult KeyTableDevice::SendAllKeyAssignments(int profile)
{
    std::vector<KeyAssignmentRecord> rows;
    if (profile > 0)
        m_store.keys.ListProfileKeyAssignments(profile, rows);
    TransferResult result;
    KeyEncodeContext context = SendAdvancedKeyTables(rows, AdvancedKeySend{AdvancedTables::All, 0, {}}, result);
    for (int layer = 0; layer < kLayerCount; ++layer)
        result.Add(WriteLayer(profile, layer, context));
    return result;
}

KeyLayerTable KeyTableDevice::BuildLayer(int profile, int layer, const KeyEncodeContext& context)
{
    // The standard layer starts from the factory table; the Fn layers from nothing.
    KeyLayerTable table;
    if (layer == 0)
        table = m_layer0Defaults;
    if (profile <= 0)
        return table;
    std::vector<KeyAssignmentRecord> rows;
    m_store.keys.ListKeyAssignments(profile, layer, rows);
    for (const KeyAssignmentRecord& row : rows) {
        const int position = m_positions.PositionOf(row.keyCode);
        if (row.macroType == assignment_kind::kNone || position < 0)
            continue;
        KeyAction entry = table.EntryAt(position);
        EncodeKeyAction({row.macroType, row.macroValue, row.macroValue2, row.macroValue3}, row.keyCode, context,
                        entry);
        table.SetEntry(position, entry);
    }
    return table;
}

TransferResult KeyTableDevice::WriteLayer(int profile, int layer, KeyEncodeContext& context)
{
    TransferResult result;
    result.begun = SendBeginFrame(m_link);
    if (m_relearnPending.exchange(false)) {
        // A layout was loaded since the last read: the factory layer, and the key positions
        // with it, are learned again here on the worker.
        m_layer0Defaults = {};
        m_layer0Read = ReadLayer(command::kReadDefaultKeys, 0, m_layer0Defaults).failedChunks.empty();
        if (m_layer0Read) {
            m_positions.Clear();
            m_positions.Build(m_layer0Defaults.Bytes().data(), m_layer0Defaults.Bytes().size());
        }
    } else if (!m_layer0Read) {
        // Read once per keyboard: the table a full read just filled is not asked for again.
        m_layer0Read = ReadLayer(command::kReadDefaultKeys, 0, m_layer0Defaults).failedChunks.empty();
    }

    if (profile > 0) {
        std::vector<MacroRecord> macros;
        m_store.macros.ListMacros(macros);
        context.macroIds.clear();
        for (const MacroRecord& macro : macros)
            context.macroIds.append(macro.macroId);
    }
    const KeyLayerTable table = BuildLayer(profile, layer, context);

    // An unacknowledged chunk is not retried; the rest of the layer and the end frame still go.
    for (int i = 0; i < key_table::kChunksPerLayer; ++i) {
        Frame frame = KeyLayerWriteChunk(layer, i, table);
        if (!m_link.ExchangeFrame(frame))
            result.failedChunks.push_back(i);
    }
    result.ended = SendEndFrame(m_link);
    if (layer >= 0 && layer < kLayerCount) {
        m_onKeyboard[layer] = table;
        m_known[layer] = result.failedChunks.empty();
    }
    return result;
}

} // namespace kx
