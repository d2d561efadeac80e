// The keyboard firmware's state and its answers to host frames, without threads or timing.
#include "sim/sim_firmware.h"

#include "sim/sim_colours.h"
#include "sim/sim_key_table.h"
#include "sim/sim_live_report.h"
#include "sim/sim_perf_table.h"

#include <algorithm>

namespace kx {

using namespace sim;

namespace {

constexpr int kLayerCount = kKeyLayers;
// The raw sensor of a key at rest, and how far it moves at the bottom of the travel.
constexpr int kSensorRest = 1500;
// The sensor reading is rest plus position plus depth × 1000 / kTravelBottom, so a key at half of
// kTravelBottom reads 500 above its lower bound.
constexpr int kSensorSpan = 1000;
// The version reply carries the text's length at indexes 4-5.
constexpr std::size_t kVersionLength = kReplyEcho;

} // namespace

// The default key table is built once from the layout. FactoryReset copies it into the assignments
// but never rebuilds it.
SimFirmware::SimFirmware(const SimModel& model, SimKeyLayout layout)
    : m_model(model), m_layout(std::move(layout)), m_versionText(model.versionText),
      m_settings(FactorySettingsBlock()), m_defaultKeys(kKeyTableSize), m_assignments(kKeyTableSize),
      m_performance(kPerformanceTableSize), m_colours(kColourTableSize), m_music(kColourTableSize),
      m_macros(kMacroTableSize), m_dks(kDksTableSize), m_pairs(kPairTableSize), m_toggles(kToggleTableSize)
{
    m_defaultKeys.Bytes() = BuildFactoryKeyTable(m_layout);
    FactoryReset();
}

// Held keys, counters, the transfer flag and the played and macro lists are not touched here. Only
// the stored tables, settings, layer, bank and calibration are reset.
void SimFirmware::FactoryReset()
{
    m_settings = FactorySettingsBlock();
    m_assignments.Bytes() = m_defaultKeys.Bytes();
    m_performance.Bytes() = BuildFactoryPerformanceTable(m_layout, m_model.switchType);
    m_colours.Clear();
    m_music.Clear();
    m_macros.Clear();
    m_dks.Clear();
    m_pairs.Clear();
    m_toggles.Clear();
    m_calibrating = false;
    m_layer = 0;
    m_bank = 0;
}

// Clears only the running state; unlike FactoryReset, every table and setting is kept.
void SimFirmware::PowerUp()
{
    m_layer = 0;
    m_bank = 0;
    m_calibrating = false;
    m_transferOpen = false;
}

// A wrong marker or checksum, or an unknown command, gets no reply and is only counted. Any other
// frame gets exactly one report.
std::vector<InputReport> SimFirmware::HandleFrame(const HostFrame& frame)
{
    if (frame[kFrameMarker] != kHostMarker || frame[kFrameChecksum] != FrameChecksum(frame)) {
        ++m_counters.framesRejected;
        return {};
    }
    std::optional<InputReport> reply = Answer(frame);
    if (!reply) {
        ++m_counters.unknownCommands;
        return {};
    }
    ++m_counters.framesAnswered;
    return {*reply};
}

std::optional<InputReport> SimFirmware::Answer(const HostFrame& frame)
{
    InputReport reply = MakeReply(frame);
    // Counts the asked bytes the table did not store, with `asked` clamped to kChunkMax as
    // WriteChunk clamps it. For example, a 20-byte chunk whose offset leaves 8 bytes of table
    // stores 8 and adds 12 to bytesDropped.
    auto write = [&](BlockTable& table) {
        const std::size_t asked = std::min(FrameChunkLength(frame), kChunkMax);
        m_counters.bytesDropped += static_cast<int>(asked - table.WriteChunk(frame));
    };

    switch (static_cast<Command>(frame[kFrameCommand])) {
    case Command::Begin:
        m_transferOpen = true;
        ++m_counters.begins;
        return reply;
    case Command::End:
        m_transferOpen = false;
        ++m_counters.ends;
        return reply;
    case Command::Version:
        return VersionReply(frame);
    case Command::ReadSettings: {
        // The settings pass through a temporary table so that reads get the same chunk bounds as
        // the other tables.
        BlockTable block(kSettingsBlockSize);
        std::copy(m_settings.begin(), m_settings.end(), block.Bytes().begin());
        block.ReadChunk(frame, reply);
        return reply;
    }
    // The whole block is copied in, patched by the chunk and copied back, so bytes outside the
    // chunk keep their values.
    case Command::WriteSettings: {
        BlockTable block(kSettingsBlockSize);
        std::copy(m_settings.begin(), m_settings.end(), block.Bytes().begin());
        write(block);
        std::copy(block.Bytes().begin(), block.Bytes().end(), m_settings.begin());
        return reply;
    }
    case Command::ReadDefaultKeys:
        m_defaultKeys.ReadChunk(frame, reply);
        return reply;
    case Command::ReadAssignments:
        m_assignments.ReadChunk(frame, reply);
        return reply;
    case Command::WriteAssignments:
        write(m_assignments);
        return reply;
    case Command::ReadColours:
        m_colours.ReadChunk(frame, reply);
        return reply;
    case Command::WriteColours:
        write(m_colours);
        return reply;
    case Command::WriteMacros:
        write(m_macros);
        return reply;
    case Command::ReadPerformance:
        m_performance.ReadChunk(frame, reply);
        return reply;
    case Command::WritePerformance: {
        // A write addresses the active bank: its offsets run 0 .. 1023 whatever the bank, and
        // nothing spills into the next bank.
        const std::size_t asked = std::min(FrameChunkLength(frame), kChunkMax);
        // For example, offset 1000 asking 56 bytes keeps 24 and lands at PerformanceOffset(m_bank,
        // 0) + 1000. An offset at or past the bank's end keeps nothing, and its address is clamped
        // to the bank's end.
        const std::size_t offset = FrameOffset(frame);
        const std::size_t kept = offset < kPerformanceBankSize ? std::min(asked, kPerformanceBankSize - offset) : 0;
        HostFrame inBank = frame;
        const std::size_t absolute = PerformanceOffset(m_bank, 0) + std::min(offset, kPerformanceBankSize);
        inBank[kFrameChunkLength] = static_cast<std::uint8_t>(kept);
        inBank[kFrameOffsetLow] = static_cast<std::uint8_t>(absolute & 0xFF);
        inBank[kFrameOffsetHigh] = static_cast<std::uint8_t>(absolute >> 8);
        // The drop is counted against the original `asked`, so bytes cut at the bank's end and at
        // the table's end both count.
        m_counters.bytesDropped += static_cast<int>(asked - m_performance.WriteChunk(inBank));
        return reply;
    }
    case Command::WriteDks:
        write(m_dks);
        return reply;
    case Command::WritePairs:
        write(m_pairs);
        return reply;
    case Command::WriteToggles:
        write(m_toggles);
        return reply;
    case Command::CalibrationOn:
        // Starting calibration sets each held key's deepest point to where it is now, so the
        // calibration measures from this moment. A repeated start changes nothing.
        if (!m_calibrating)
            for (auto& [position, key] : m_keys)
                key.deepest = key.depth;
        m_calibrating = true;
        return reply;
    case Command::CalibrationOff:
        m_calibrating = false;
        return reply;
    case Command::MusicFrame:
        write(m_music);
        return reply;
    // The colours are worked out at the firmware's own clock, m_nowMs, so breathing and wave read
    // as they stand at that moment.
    case Command::ReadLiveColours: {
        BlockTable shown(kColourTableSize);
        shown.Bytes() = LiveColourTable();
        shown.ReadChunk(frame, reply);
        return reply;
    }
    case Command::FactoryReset:
        FactoryReset();
        return reply;
    }
    // HandleFrame counts this as an unknown command and sends no reply.
    return std::nullopt;
}

// Indexes 4 and 5 carry the full text length and 6 and 7 are zero. Only what fits in the data part
// is copied, so a long text still reports its whole length.
InputReport SimFirmware::VersionReply(const HostFrame& frame) const
{
    InputReport reply = MakeReply(frame);
    const std::size_t length = m_versionText.size();
    reply[kVersionLength] = static_cast<std::uint8_t>(length & 0xFF);
    reply[kVersionLength + 1] = static_cast<std::uint8_t>((length >> 8) & 0xFF);
    reply[kVersionLength + 2] = 0;
    reply[kVersionLength + 3] = 0;
    std::copy_n(m_versionText.begin(), std::min(length, kReplyDataLength), reply.begin() + kReplyData);
    return reply;
}

std::vector<std::uint8_t> SimFirmware::LiveColourTable() const
{
    return LiveColours(m_settings, m_colours.Bytes(), m_music.Bytes(), m_layout, m_nowMs);
}

bool SimFirmware::LiveTravelWanted() const
{
    return m_calibrating || PerformancePageShown(m_settings);
}

// A position never pressed reads as a resting key. The lower bound is shifted by the position, so
// each key's raw values differ.
InputReport SimFirmware::TravelReportOf(int position) const
{
    TravelSample sample;
    sample.key = LayerZeroAction(m_defaultKeys.Bytes(), position);
    const auto found = m_keys.find(position);
    const HeldKey key = found == m_keys.end() ? HeldKey{} : found->second;
    sample.depth = key.depth;
    sample.lowerBound = kSensorRest + position;
    sample.sensor = sample.lowerBound + key.depth * kSensorSpan / kTravelBottom;
    // While calibrating, the upper bound follows the deepest point reached, and the key counts as
    // calibrated only once it has hit kTravelBottom.
    if (m_calibrating) {
        sample.upperBound = sample.lowerBound + key.deepest * kSensorSpan / kTravelBottom;
        sample.calibrated = key.deepest >= kTravelBottom;
    } else {
        sample.upperBound = sample.lowerBound + kSensorSpan;
        sample.calibrated = true;
    }
    return MakeTravelReport(sample);
}

// An unknown key code sets `known` false and returns nothing. A report comes back only while
// calibrating or while the settings show the performance page.
std::optional<InputReport> SimFirmware::SetKeyDepth(int code, int depth, bool* known)
{
    const int position = m_layout.PositionOf(code);
    if (known)
        *known = position >= 0;
    if (position < 0)
        return std::nullopt;
    // The travel length is at least 1, so the division cannot be by zero. For example, with travel
    // 400, a depth of 200 maps to half of kTravelBottom.
    const int travel = std::max(m_model.travelLength, 1);
    HeldKey& key = m_keys[position];
    const bool wasUp = key.depth == 0;
    const int hundredths = std::clamp(depth, 0, travel);
    PlayAdvancedKey(position, key.hundredths, hundredths);
    key.hundredths = hundredths;
    key.depth = hundredths * kTravelBottom / travel;
    // A key whose action on the active layer is a macro plays it as it goes down.
    const std::size_t at = KeyActionOffset(m_layer, position);
    const std::vector<std::uint8_t>& actions = m_assignments.Bytes();
    // A macro is queued only when the key goes from fully up to down, using the active layer's
    // action. The bound check skips keys whose entry would fall outside the table.
    if (wasUp && key.depth > 0 && at + kKeyActionSize <= actions.size() && actions[at] == kMacroAction)
        m_macroPlays.push_back({actions[at + 1], m_layer, code, ReadMacroSteps(m_macros.Bytes(), actions[at + 1])});
    key.deepest = std::max(key.deepest, key.depth);
    if (!LiveTravelWanted())
        return std::nullopt;
    return TravelReportOf(position);
}

// Acts only on a dynamic keystroke entry whose slot is below kDksSlots, so the span stays inside
// the DKS table. Depths are the unscaled hundredths from before and after the move.
void SimFirmware::PlayAdvancedKey(int position, int fromDepth, int toDepth)
{
    constexpr std::size_t kPlayedKept = 256;
    const std::vector<std::uint8_t>& keys = m_assignments.Bytes();
    const std::size_t entry = KeyActionOffset(m_layer, position);
    if (entry + kKeyActionSize > keys.size() || keys[entry] != kDksEntryKind || keys[entry + 1] >= kDksSlots)
        return;
    const std::size_t slot = keys[entry + 1] * kDksSlotSize;
    const std::vector<std::uint8_t>& dks = m_dks.Bytes();
    const std::span<const std::uint8_t, kDksSlotSize> bytes(dks.data() + slot, kDksSlotSize);
    for (const PlayedAction& action : PlayDynamicKeystroke(bytes, fromDepth, toDepth))
        m_played.push_back(action);
    // Only the newest 256 played actions are kept; the oldest are erased first.
    if (m_played.size() > kPlayedKept)
        m_played.erase(m_played.begin(), m_played.end() - kPlayedKept);
}

// Layer and bank are clamped into range. Nothing is reported when the clamped values match the
// current ones.
std::optional<InputReport> SimFirmware::SetLayer(int layer, int bank)
{
    layer = std::clamp(layer, 0, kLayerCount - 1);
    bank = std::clamp(bank, 0, kPerformanceBanks - 1);
    if (layer == m_layer && bank == m_bank)
        return std::nullopt;
    m_layer = layer;
    m_bank = bank;
    return MakeLayerReport(m_layer, m_bank);
}

// Uses the first key of the layout, or position 0 when the layout has no keys.
InputReport SimFirmware::AnyTravelReport() const
{
    return TravelReportOf(m_layout.keys.empty() ? 0 : m_layout.keys.front().position);
}

} // namespace kx
