// The keyboard firmware's state and its answers to host frames, without threads or timing.
#pragma once

#include "sim/sim_block_table.h"
#include "sim/sim_dynamic_keystroke.h"
#include "sim/sim_key_layout.h"
#include "sim/sim_macro_player.h"
#include "sim/sim_models.h"
#include "sim/sim_protocol.h"
#include "sim/sim_settings_block.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kx {

namespace sim {
inline constexpr std::size_t kMacroTableSize = 3584;
inline constexpr std::size_t kDksTableSize = 768;
inline constexpr std::size_t kPairTableSize = 256;
inline constexpr std::size_t kToggleTableSize = 128;
} // namespace sim

// Counters a test can read to see what the firmware made of the host's frames.
struct SimFirmwareCounters
{
    int framesAnswered = 0;
    int framesRejected = 0;  // wrong marker or checksum: dropped without an answer
    int unknownCommands = 0; // dropped without an answer
    int begins = 0;
    int ends = 0;
    int bytesDropped = 0; // chunk bytes that would have landed past the end of a table
};

class SimFirmware
{
public:
    SimFirmware(const SimModel& model, SimKeyLayout layout);

    // Handles one host frame (report id first); returns the input reports it answers with.
    std::vector<sim::InputReport> HandleFrame(const sim::HostFrame& frame);

    // The keyboard's own time, in milliseconds: its light effects run on it.
    void SetNowMs(std::int64_t nowMs) { m_nowMs = nowMs; }

    // Everything back to the factory state (what the factory-reset command, 0xEE, does).
    void FactoryReset();
    // Plugged in: the keyboard starts on layer 0 and performance bank 0 with no calibration running,
    // and sends no layer report for it; its tables are kept.
    void PowerUp();

    // Presses a key (by key code) to a depth in hundredths of a millimetre; 0 releases it.
    // Returns the travel report to send when the host asked for live travel (performance page
    // shown or calibration running). Nothing for a key the layout does not have.
    std::optional<sim::InputReport> SetKeyDepth(int code, int depth, bool* known = nullptr);
    // Switches the keyboard's layer (0 .. 7) and performance bank (0 .. 3); returns the layer
    // report when either changed.
    std::optional<sim::InputReport> SetLayer(int layer, int bank);
    // A travel report of the first key at its current depth (what a keyboard may send at any time).
    sim::InputReport AnyTravelReport() const;

    const SimModel& Model() const { return m_model; }
    const SimKeyLayout& Layout() const { return m_layout; }
    const sim::SettingsBlock& Settings() const { return m_settings; }
    const std::vector<std::uint8_t>& DefaultKeyTable() const { return m_defaultKeys.Bytes(); }
    const std::vector<std::uint8_t>& AssignmentTable() const { return m_assignments.Bytes(); }
    const std::vector<std::uint8_t>& PerformanceTable() const { return m_performance.Bytes(); }
    const std::vector<std::uint8_t>& ColourTable() const { return m_colours.Bytes(); }
    const std::vector<std::uint8_t>& MusicFrame() const { return m_music.Bytes(); }
    const std::vector<std::uint8_t>& MacroTable() const { return m_macros.Bytes(); }
    // Every macro a key started since the keyboard was made, oldest first.
    const std::vector<sim::MacroPlay>& MacroPlays() const { return m_macroPlays; }
    const std::vector<std::uint8_t>& DksTable() const { return m_dks.Bytes(); }
    const std::vector<std::uint8_t>& PairTable() const { return m_pairs.Bytes(); }
    const std::vector<std::uint8_t>& ToggleTable() const { return m_toggles.Bytes(); }
    std::vector<std::uint8_t> LiveColourTable() const;
    bool Calibrating() const { return m_calibrating; }
    bool TransferOpen() const { return m_transferOpen; }
    int Layer() const { return m_layer; }
    int Bank() const { return m_bank; }
    const SimFirmwareCounters& Counters() const { return m_counters; }
    // The advanced-key actions played for key presses so far, oldest first (the latest few
    // hundred are kept).
    const std::vector<sim::PlayedAction>& PlayedActions() const { return m_played; }

    const std::string& VersionText() const { return m_versionText; }
    void SetVersionText(std::string text) { m_versionText = std::move(text); }

private:
    struct HeldKey
    {
        int depth = 0;   // 0 .. travel bottom
        int deepest = 0; // deepest depth since the calibration started
        int hundredths = 0; // depth in hundredths of a millimetre, as pressed
    };

    std::optional<sim::InputReport> Answer(const sim::HostFrame& frame);
    sim::InputReport VersionReply(const sim::HostFrame& frame) const;
    sim::InputReport TravelReportOf(int position) const;
    bool LiveTravelWanted() const;
    // Plays the advanced key the current layer gives the position, for a move between depths.
    void PlayAdvancedKey(int position, int fromDepth, int toDepth);

    SimModel m_model;
    SimKeyLayout m_layout;
    std::string m_versionText;
    sim::SettingsBlock m_settings;
    sim::BlockTable m_defaultKeys;
    sim::BlockTable m_assignments;
    sim::BlockTable m_performance;
    sim::BlockTable m_colours;
    sim::BlockTable m_music;
    sim::BlockTable m_macros;
    sim::BlockTable m_dks;
    sim::BlockTable m_pairs;
    sim::BlockTable m_toggles;
    std::map<int, HeldKey> m_keys; // by position
    std::vector<sim::MacroPlay> m_macroPlays;
    std::vector<sim::PlayedAction> m_played;
    std::int64_t m_nowMs = 0;
    bool m_calibrating = false;
    bool m_transferOpen = false;
    int m_layer = 0;
    int m_bank = 0;
    SimFirmwareCounters m_counters;
};

} // namespace kx
