// Key tables on the keyboard: commands 0x07 (factory tables), 0x08 (live tables, read) and
// 0x09 (live tables, write); 3-byte entries, a layer every 512 bytes, ten 56-byte chunks.
#include "keys/key_table_device.h"

#include "device/block_transfer.h"
#include "device/device_link.h"
#include "store/keyboard_db.h"
#include "store/records.h"

#include <algorithm>

namespace kx {

namespace {

// Gives the length byte of chunk i. The last chunk, kLayerChunks - 1, gets kLastChunkLengthField
// and every earlier chunk gets kChunkSize. ReadLayer still copies a full chunk for the last one.
std::uint8_t ChunkLengthField(int chunk)
{
    return static_cast<std::uint8_t>(chunk == KeyTableDevice::kLayerChunks - 1
                                         ? KeyTableDevice::kLastChunkLengthField
                                         : block::kChunkSize);
}

// Gives the device byte offset of a chunk as layer start plus chunk start. For example, layer 2,
// chunk 3 gives 512 * 2 + 56 * 3 = 1192.
std::uint16_t ChunkOffset(int layer, int chunk)
{
    return static_cast<std::uint16_t>(KeyTableDevice::kLayerStride * layer + block::kChunkSize * chunk);
}

// Reads the entry of one key position, kKeyActionSize bytes from kKeyActionSize * position.
// Position 5 reads bytes 15..17. There is no bounds check, so the caller must pass a position
// inside the buffer.
KeyAction EntryAt(const std::uint8_t* buffer, int position)
{
    const std::uint8_t* e = buffer + kKeyActionSize * position;
    return {e[0], e[1], e[2]};
}

// Only values flagged as present overwrite the row, so the rest keep what startRow put there. The
// label is always replaced.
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

// Keeps references to the link and the database, so both must outlive this object.
KeyTableDevice::KeyTableDevice(DeviceLink& link, KeyboardDB& db, TextLookup text)
    : m_link(link), m_db(db), m_text(std::move(text))
{
}

void KeyTableDevice::ReadLayer(std::uint8_t command, int layer, std::uint8_t* buffer)
{
    // Every chunk brings 56 bytes, the last one too, whatever its length field says; a chunk
    // that is not answered stays zero.
    for (int i = 0; i < kLayerChunks; ++i) {
        Frame frame = BuildReadChunk(command, ChunkLengthField(i), ChunkOffset(layer, i));
        // A chunk that gets no answer leaves its slice of the buffer untouched, so callers zero
        // the buffer before the call.
        if (m_link.QueryFrame(frame))
            CopyReadChunk(frame, std::span<std::uint8_t>(buffer + block::kChunkSize * i, block::kChunkSize));
    }
}

// Runs inside one begin/end frame pair. It reads factory layer 0 and rebuilds the position map
// from it. Only when the map has more than kKeysForImport keys does it import the factory layers
// and read the live tables. It returns the map's key count.
int KeyTableDevice::ReadKeyTables(int profile)
{
    SendBeginFrame(m_link);
    m_positions.Clear();
    // Zeroing here keeps earlier data out of unanswered chunks and lets WriteLayer's all-zero
    // check notice a failed read.
    m_layer0Defaults.fill(0);
    ReadLayer(command::kReadDefaultKeys, 0, m_layer0Defaults.data());
    m_positions.Build(m_layer0Defaults.data(), m_layer0Defaults.size());

    if (m_positions.KeyCount() > kKeysForImport) {
        std::vector<KeyAssignmentRecord> existing;
        // Rows stored at layer kDefaultsLayerBase + 1 mark the factory layers as already imported.
        // A count of zero or less triggers a fresh import.
        if (m_db.ListKeyAssignments(kDefaultsProfile, kDefaultsLayerBase + 1, existing) <= 0)
            ImportFactoryLayers();
        ReadLayerAssignments(profile);
    }
    SendEndFrame(m_link);
    return m_positions.KeyCount();
}

// Decodes positions 0 to kImportedPositions - 1. It skips positions with no key code, empty
// entries (kind 0) and keys that startRow turns down. It keeps only rows whose decoded macroType
// is at least 1.
std::vector<KeyAssignmentRecord>
KeyTableDevice::DecodeLayer(std::uint8_t command, int layer,
                            const std::function<bool(int code, KeyAssignmentRecord&)>& startRow)
{
    // Value-initialised, so a missing chunk decodes as kind 0 and is skipped.
    LayerBuffer buffer{};
    ReadLayer(command, layer, buffer.data());
    std::vector<KeyAssignmentRecord> rows;
    for (int p = 0; p < kImportedPositions; ++p) {
        const int code = m_positions.CodeAt(p);
        const KeyAction entry = EntryAt(buffer.data(), p);
        KeyAssignmentRecord row;
        if (code < 1 || entry.kind == 0 || !startRow(code, row))
            continue;
        ApplyDecoded(DecodeKeyAction(entry, m_text), row);
        if (row.macroType >= 1)
            rows.push_back(row);
    }
    return rows;
}

void KeyTableDevice::ImportFactoryLayers()
{
    // Only layers 1 and up are stored, at fnLayer kDefaultsLayerBase + layer; layer 1 goes to
    // kDefaultsLayerBase + 1. Factory layer 0 lives in m_layer0Defaults instead.
    for (int layer = 1; layer < kLayerCount; ++layer) {
        const std::vector<KeyAssignmentRecord> rows =
            DecodeLayer(command::kReadDefaultKeys, layer, [layer](int code, KeyAssignmentRecord& row) {
                row.profile = kDefaultsProfile;
                row.fnLayer = kDefaultsLayerBase + layer;
                row.keyCode = code;
                return true;
            });
        if (!rows.empty())
            m_db.InsertKeyAssignments(rows);
    }
}

void KeyTableDevice::ReadLayerAssignments(int profile)
{
    // Does nothing for profile 0 or below. Otherwise the live tables of every layer are merged
    // into the profile's rows.
    if (profile <= 0)
        return;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        // Only rows that exist are updated.
        const std::vector<KeyAssignmentRecord> rows = DecodeLayer(
            command::kReadAssignments, layer, [this, profile, layer](int code, KeyAssignmentRecord& row) {
                // A key with no stored row returns false and is dropped, so no new rows come from
                // the device.
                return m_db.GetKeyAssignment(profile, layer, code, row);
            });
        if (!rows.empty())
            m_db.UpdateKeyAssignments(rows);
    }
}

// Sends the advanced tables for the whole profile, then writes this one layer.
void KeyTableDevice::SendKeyAssignments(int profile, int layer)
{
    std::vector<KeyAssignmentRecord> rows;
    if (profile > 0)
        m_db.ListProfileKeyAssignments(profile, rows);
    SendLayer(profile, layer, rows);
}

// Like SendKeyAssignments, but the advanced tables get only this layer's rows.
void KeyTableDevice::SendLayerKeyAssignments(int profile, int layer)
{
    std::vector<KeyAssignmentRecord> rows;
    if (profile > 0)
        m_db.ListKeyAssignments(profile, layer, rows);
    SendLayer(profile, layer, rows);
}

// The context always carries the position map. When no hook is set it goes to WriteLayer with
// nothing else filled in.
KeyEncodeContext KeyTableDevice::SendAdvancedKeyTables(const std::vector<KeyAssignmentRecord>& rows)
{
    KeyEncodeContext context;
    context.positions = &m_positions;
    if (m_sendAdvancedKeyTables)
        m_sendAdvancedKeyTables(rows, context);
    return context;
}

void KeyTableDevice::SendLayer(int profile, int layer, const std::vector<KeyAssignmentRecord>& advancedRows)
{
    KeyEncodeContext context = SendAdvancedKeyTables(advancedRows);
    WriteLayer(profile, layer, context);
}

void KeyTableDevice::SendAllKeyAssignments(int profile)
{
    std::vector<KeyAssignmentRecord> rows;
    if (profile > 0)
        m_db.ListProfileKeyAssignments(profile, rows);
    // The advanced tables go out once and their context is shared by every layer write.
    KeyEncodeContext context = SendAdvancedKeyTables(rows);
    for (int layer = 0; layer < kLayerCount; ++layer)
        WriteLayer(profile, layer, context);
}

// Builds a full layer image in its own frame pair and writes it chunk by chunk. Layer 0 starts
// from factory layer 0 and other layers start at zero. The profile's rows are then laid over the
// image.
void KeyTableDevice::WriteLayer(int profile, int layer, KeyEncodeContext& context)
{
    SendBeginFrame(m_link);
    // A zero first entry means the defaults were never read, for example when no ReadKeyTables
    // came first, so they are read now.
    if (m_layer0Defaults[0] == 0 && m_layer0Defaults[1] == 0 && m_layer0Defaults[2] == 0)
        ReadLayer(command::kReadDefaultKeys, 0, m_layer0Defaults.data());

    // 866 bytes: the ten chunks of a layer (560) with room to spare, as the keyboard expects
    // whole 56-byte chunks.
    std::array<std::uint8_t, 866> table{};
    if (layer == 0)
        std::copy_n(m_layer0Defaults.begin(), sizeof(LayerBuffer), table.begin());

    if (profile > 0) {
        std::vector<MacroRecord> macros;
        m_db.ListMacros(macros);
        // Rebuilt on each call, so the macro ids always follow the database's current order.
        context.macroIds.clear();
        for (const MacroRecord& macro : macros)
            context.macroIds.append(macro.macroId);

        std::vector<KeyAssignmentRecord> rows;
        m_db.ListKeyAssignments(profile, layer, rows);
        for (const KeyAssignmentRecord& row : rows) {
            const int position = m_positions.PositionOf(row.keyCode);
            // Keys with no action or no position in the map keep the base entry.
            if (row.macroType == assignment_kind::kNone || position < 0)
                continue;
            // The encoder starts from the bytes already at this position.
            KeyAction entry = EntryAt(table.data(), position);
            EncodeKeyAction({row.macroType, row.macroValue, row.macroValue2, row.macroValue3}, row.keyCode,
                            context, entry);
            std::uint8_t* out = table.data() + kKeyActionSize * position;
            out[0] = entry.kind, out[1] = entry.value1, out[2] = entry.value2;
        }
    }

    // Only 560 of the 866 bytes are sent, 56 bytes per chunk from offset 56 * i.
    for (int i = 0; i < kLayerChunks; ++i) {
        Frame frame = BuildWriteChunk(
            command::kWriteAssignments, ChunkLengthField(i), ChunkOffset(layer, i),
            std::span<const std::uint8_t>(table.data() + block::kChunkSize * i, block::kChunkSize));
        m_link.ExchangeFrame(frame); // an unacknowledged chunk is not retried; the rest still goes
    }
    SendEndFrame(m_link);
}

} // namespace kx
