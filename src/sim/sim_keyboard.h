// A simulated keyboard: the firmware model behind one lock, its USB timing, injected faults and
// the input reports waiting for each open handle. The state outlives plugging and unplugging.
#pragma once

#include "device/clock.h"
#include "sim/sim_firmware.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace kx {

// How the simulated USB link spends time.
enum class SimWaits
{
    OnClock,  // waits are the clock's SleepMs: a manual clock just advances, nothing blocks
    Blocking, // reads block on a condition variable (real clocks; other threads may plug or press keys)
};

struct SimTiming
{
    // At most one report per this many milliseconds each way; 0 makes the link instant.
    int reportIntervalMs = 1;
    SimWaits waits = SimWaits::OnClock;
};

// Misbehaviours a keyboard can be told to show for the next frames it receives.
enum class SimFault
{
    Silence,     // the frame is lost: no effect, no answer
    StaleAck,    // the answer to the previous frame comes once more before the real answer
    Unsolicited, // a live travel report comes before the real answer
    BadEcho,     // the answer's echo of host bytes 5 .. 8 is wrong
    Garbage,     // a report of noise comes instead of the answer
};

class SimKeyboard
{
public:
    SimKeyboard(const SimModel& model, SimKeyLayout layout, Clock& clock, SimTiming timing);
    ~SimKeyboard();
    SimKeyboard(const SimKeyboard&) = delete;
    SimKeyboard& operator=(const SimKeyboard&) = delete;

    const SimModel& Model() const { return m_model; }
    int Serial() const { return m_serial; }

    // --- Control (any thread) ---
    // Presses a key (key code) to a depth in hundredths of a millimetre (0 releases it); a
    // live travel report follows while the host asked for them. False for a key it lacks.
    bool PressKey(int code, int depth);
    // Switches layer 0 .. 7 (and the performance bank 0 .. 3, -1 keeps it); a layer report
    // follows when anything changed.
    void SwitchLayer(int layer, int bank = -1);
    // Everything back to the factory state, as the factory-reset command does, without a frame.
    void ResetToFactory();
    // The next `frames` frames (after skipping `after` frames) show the fault; frames < 0
    // means until ClearFaults.
    void InjectFault(SimFault fault, int frames = 1, int after = 0);
    void ClearFaults();
    // The keyboard takes `frames` more frames; the write after them finds it gone and it is
    // unplugged. Negative switches this off.
    void UnplugAfterFrames(int frames);
    void SetVersionText(std::string text);
    // The USB release number it reports (its firmware version); a flashed image changes it.
    std::uint16_t ReleaseNumber() const { return m_releaseNumber; }
    void SetReleaseNumber(std::uint16_t release) { m_releaseNumber = release; }

    // --- Inspection (any thread; copies taken under the lock) ---
    template <typename Look> auto Inspect(Look look) const
    {
        std::lock_guard lock(m_mutex);
        return look(m_firmware);
    }
    sim::SettingsBlock Settings() const;
    std::vector<std::uint8_t> AssignmentTable() const;
    std::vector<std::uint8_t> PerformanceTable() const;
    std::vector<std::uint8_t> ColourTable() const;
    std::vector<std::uint8_t> MacroTable() const;
    // The macros keys have started, oldest first.
    std::vector<sim::MacroPlay> MacroPlays() const;
    SimFirmwareCounters Counters() const;
    bool Calibrating() const;
    int Layer() const;
    // Every host frame the keyboard received (the newest 16384), report id first.
    std::vector<sim::HostFrame> ReceivedFrames() const;
    void ClearReceivedFrames();
    bool Attached() const;

    // --- The transport's side ---
    void Attach();
    void Detach();
    int Generation() const;
    // Called (without any lock held) when the keyboard unplugs itself; set by the transport.
    void SetUnplugRequest(std::function<void()> request);
    // An open handle on the vendor interface gets a channel of its own: every input report
    // goes to every channel, as hidraw gives each open file its own copy.
    int OpenChannel();
    void CloseChannel(int channel);
    // An event descriptor of the channel that turns readable when a report is queued for it, or
    // the keyboard is unplugged (-1 for a closed channel); Drain makes it quiet again.
    int ChannelSignalFd(int channel) const;
    void DrainChannelSignal(int channel);
    // One output report (report id first, padded to 65 bytes); the bytes written or -1.
    int Write(int channel, const std::uint8_t* data, std::size_t length);
    // One input report, at most `length` bytes; 0 on time-out, -1 when unplugged.
    int Read(int channel, std::uint8_t* data, std::size_t length, int timeoutMs);

private:
    struct Pending
    {
        sim::InputReport bytes;
        std::int64_t availableAt = 0; // device time, microseconds
    };
    struct Channel
    {
        int generation = 0;
        std::deque<Pending> queue;
        int signalFd = -1; // eventfd, closed with the channel
    };
    struct FaultPlan
    {
        SimFault fault;
        int skip = 0;
        int remaining = 0; // < 0: without end
    };

    bool ChannelLive(int channel) const;
    static void Signal(const Channel& channel);
    std::vector<SimFault> TakeFaults();
    void Deliver(const sim::InputReport& report, std::int64_t producedAt);
    std::vector<sim::InputReport> ApplyFaults(const std::vector<SimFault>& faults,
                                              const std::optional<sim::InputReport>& previous,
                                              std::vector<sim::InputReport> replies);

    const SimModel m_model;
    std::atomic<std::uint16_t> m_releaseNumber{m_model.releaseNumber};
    Clock& m_clock;
    const SimTiming m_timing;
    const int m_serial;

    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    SimFirmware m_firmware;
    bool m_attached = false;
    int m_generation = 0;
    int m_nextChannel = 1;
    std::map<int, Channel> m_channels;
    std::int64_t m_lastOutAt = INT64_MIN / 2; // device time of the last report each way, microseconds
    std::int64_t m_lastInAt = INT64_MIN / 2;
    std::vector<FaultPlan> m_faults;
    int m_unplugAfter = -1;
    std::function<void()> m_unplugRequest;
    std::optional<sim::InputReport> m_lastReply;
    std::deque<sim::HostFrame> m_received;
    std::uint32_t m_noise = 0x1234567u;
};

} // namespace kx
