// A simulated keyboard: the firmware model behind one lock, its USB timing, injected faults and
// the input reports waiting for each open handle. The state outlives plugging and unplugging.
#include "sim/sim_keyboard.h"

#include "sim/sim_spend_time.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

#include <sys/eventfd.h>
#include <unistd.h>

namespace kx {

using namespace sim;

namespace {

// Host frames kept for ReceivedFrames; past this count Write drops the oldest.
constexpr std::size_t kReceivedLimit = 16384;
// Reports an open handle has not read yet; like hidraw, a full buffer drops new reports.
constexpr std::size_t kPendingLimit = 64;

// Shared by every keyboard in the process and counting up from 1, so each keyboard gets its own
// serial for its interface names.
int NextSerial()
{
    static std::atomic<int> serial{1};
    return serial++;
}

} // namespace

SimKeyboard::SimKeyboard(const SimModel& model, SimKeyLayout layout, Clock& clock, SimTiming timing)
    : m_model(model), m_clock(clock), m_timing(timing), m_serial(NextSerial()),
      m_firmware(model, std::move(layout))
{
}

// --- Control ---

bool SimKeyboard::PressKey(int code, int depth)
{
    std::lock_guard lock(m_mutex);
    bool known = false;
    // The travel report, if the firmware sends one, goes out at the current clock time on the IN
    // endpoint's next free slot; the return value says whether the layout has the key.
    if (std::optional<InputReport> report = m_firmware.SetKeyDepth(code, depth, &known))
        Deliver(*report, NowUs(m_clock));
    return known;
}

void SimKeyboard::SwitchLayer(int layer, int bank)
{
    std::lock_guard lock(m_mutex);
    // A negative bank keeps the bank the firmware is on.
    if (std::optional<InputReport> report = m_firmware.SetLayer(layer, bank < 0 ? m_firmware.Bank() : bank))
        Deliver(*report, NowUs(m_clock));
}

void SimKeyboard::ResetToFactory()
{
    std::lock_guard lock(m_mutex);
    m_firmware.FactoryReset();
}

void SimKeyboard::InjectFault(SimFault fault, int frames, int after)
{
    std::lock_guard lock(m_mutex);
    // A negative delay counts as none; the frame count is stored as given and read by TakeFaults.
    m_faults.push_back({fault, std::max(after, 0), frames});
}

void SimKeyboard::ClearFaults()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
    // Clearing faults also cancels a pending unplug.
    m_unplugAfter = -1;
}

void SimKeyboard::UnplugAfterFrames(int frames)
{
    std::lock_guard lock(m_mutex);
    // Any negative count means no unplug; 0 makes the very next write unplug the keyboard.
    m_unplugAfter = frames < 0 ? -1 : frames;
}

void SimKeyboard::SetVersionText(std::string text)
{
    std::lock_guard lock(m_mutex);
    m_firmware.SetVersionText(std::move(text));
}

// --- Inspection ---

SettingsBlock SimKeyboard::Settings() const
{
    return Inspect([](const SimFirmware& f) { return f.Settings(); });
}

std::vector<std::uint8_t> SimKeyboard::AssignmentTable() const
{
    return Inspect([](const SimFirmware& f) { return f.AssignmentTable(); });
}

std::vector<std::uint8_t> SimKeyboard::PerformanceTable() const
{
    return Inspect([](const SimFirmware& f) { return f.PerformanceTable(); });
}

std::vector<std::uint8_t> SimKeyboard::ColourTable() const
{
    return Inspect([](const SimFirmware& f) { return f.ColourTable(); });
}

std::vector<std::uint8_t> SimKeyboard::MacroTable() const
{
    return Inspect([](const SimFirmware& f) { return f.MacroTable(); });
}

std::vector<sim::MacroPlay> SimKeyboard::MacroPlays() const
{
    return Inspect([](const SimFirmware& f) { return f.MacroPlays(); });
}

SimFirmwareCounters SimKeyboard::Counters() const
{
    return Inspect([](const SimFirmware& f) { return f.Counters(); });
}

bool SimKeyboard::Calibrating() const
{
    return Inspect([](const SimFirmware& f) { return f.Calibrating(); });
}

int SimKeyboard::Layer() const
{
    return Inspect([](const SimFirmware& f) { return f.Layer(); });
}

std::vector<HostFrame> SimKeyboard::ReceivedFrames() const
{
    std::lock_guard lock(m_mutex);
    // A copy, so the caller can read it while frames keep arriving.
    return {m_received.begin(), m_received.end()};
}

void SimKeyboard::ClearReceivedFrames()
{
    std::lock_guard lock(m_mutex);
    m_received.clear();
}

bool SimKeyboard::Attached() const
{
    std::lock_guard lock(m_mutex);
    return m_attached;
}

// --- Transport side ---

void SimKeyboard::Attach()
{
    std::lock_guard lock(m_mutex);
    // Attaching an attached keyboard changes nothing. Otherwise the generation goes up, so
    // channels and handles from the previous attachment stop being live, and the firmware starts
    // afresh on layer 0 with its tables kept.
    if (m_attached)
        return;
    m_attached = true;
    ++m_generation;
    m_firmware.PowerUp();
}

SimKeyboard::~SimKeyboard()
{
    // Channels still open when the keyboard goes away have their eventfds closed here.
    for (auto& [id, channel] : m_channels) {
        if (channel.signalFd >= 0)
            ::close(channel.signalFd);
    }
}

void SimKeyboard::Signal(const Channel& channel)
{
    if (channel.signalFd < 0)
        return;
    const std::uint64_t one = 1;
    // Adds 1 to the eventfd's counter so a poll on it wakes; a failed write is ignored.
    [[maybe_unused]] const ssize_t written = ::write(channel.signalFd, &one, sizeof one);
}

void SimKeyboard::Detach()
{
    {
        std::lock_guard lock(m_mutex);
        // The generation stays as it is; channels stay in the map but ChannelLive is false for
        // them. The notify comes after the lock is released, and waiting reads then return -1.
        m_attached = false;
        for (auto& [id, channel] : m_channels) {
            channel.queue.clear();
            Signal(channel); // a reader waiting for reports learns the keyboard is gone
        }
    }
    m_arrived.notify_all();
}

int SimKeyboard::Generation() const
{
    std::lock_guard lock(m_mutex);
    return m_generation;
}

void SimKeyboard::SetUnplugRequest(std::function<void()> request)
{
    std::lock_guard lock(m_mutex);
    m_unplugRequest = std::move(request);
}

int SimKeyboard::OpenChannel()
{
    std::lock_guard lock(m_mutex);
    if (!m_attached)
        return -1;
    // Channel ids are never reused, so a closed handle's id cannot reach a newer channel.
    const int id = m_nextChannel++;
    m_channels[id].generation = m_generation;
    m_channels[id].signalFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return id;
}

void SimKeyboard::CloseChannel(int channel)
{
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_channels.find(channel);
        if (found != m_channels.end()) {
            if (found->second.signalFd >= 0)
                ::close(found->second.signalFd);
            m_channels.erase(found);
        }
    }
    // Wakes any Read still waiting on the channel; it then finds the channel gone and returns -1.
    m_arrived.notify_all();
}

int SimKeyboard::ChannelSignalFd(int channel) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_channels.find(channel);
    return found != m_channels.end() ? found->second.signalFd : -1;
}

void SimKeyboard::DrainChannelSignal(int channel)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_channels.find(channel);
    if (found == m_channels.end() || found->second.signalFd < 0)
        return;
    std::uint64_t count = 0;
    // Reading an eventfd resets its counter to 0; being non-blocking, this returns at once when
    // nothing was signalled.
    [[maybe_unused]] const ssize_t taken = ::read(found->second.signalFd, &count, sizeof count);
}

bool SimKeyboard::ChannelLive(int channel) const
{
    // Callers hold m_mutex; a channel is live only while attached and opened in the current
    // generation.
    const auto found = m_channels.find(channel);
    return m_attached && found != m_channels.end() && found->second.generation == m_generation;
}

// Called once per host frame. InjectFault(StaleAck, 2, 1) leaves the first frame untouched, acts
// on the next two (remaining 2, 1, 0) and is then erased. A negative count never reaches 0, so
// that fault lasts until ClearFaults. A count of 0 is erased without ever acting.
std::vector<SimFault> SimKeyboard::TakeFaults()
{
    std::vector<SimFault> active;
    for (FaultPlan& plan : m_faults) {
        if (plan.skip > 0) {
            --plan.skip;
            continue;
        }
        if (plan.remaining == 0)
            continue;
        active.push_back(plan.fault);
        if (plan.remaining > 0)
            --plan.remaining;
    }
    std::erase_if(m_faults, [](const FaultPlan& plan) { return plan.skip == 0 && plan.remaining == 0; });
    return active;
}

// Callers hold m_mutex. With a 1 ms interval, a report made at 10000 µs while the last one left at
// 10500 becomes readable at 11500. Only channels of the current generation get it, and a channel
// already holding 64 reports loses it.
void SimKeyboard::Deliver(const InputReport& report, std::int64_t producedAt)
{
    // The IN endpoint carries one report per interval: a report waits for the next free slot.
    const std::int64_t at = std::max(producedAt, m_lastInAt) + m_timing.reportIntervalMs * 1000;
    m_lastInAt = at;
    for (auto& [id, channel] : m_channels) {
        if (channel.generation == m_generation && channel.queue.size() < kPendingLimit) {
            channel.queue.push_back({report, at});
            Signal(channel);
        }
    }
    m_arrived.notify_all();
}

std::vector<InputReport> SimKeyboard::ApplyFaults(const std::vector<SimFault>& faults,
                                                  const std::optional<InputReport>& previous,
                                                  std::vector<InputReport> replies)
{
    // Stale and unsolicited reports go ahead of the frame's real answers, in the order the faults
    // were taken.
    std::vector<InputReport> before;
    for (SimFault fault : faults) {
        switch (fault) {
        case SimFault::Silence:
            break; // handled before the frame reaches the firmware
        case SimFault::StaleAck: {
            InputReport stale{};
            stale[kReplyAck] = kAck;
            stale[kReplyCommand] = static_cast<std::uint8_t>(Command::Begin);
            // The previous frame's last answer is sent again; before any frame has been answered,
            // a made-up acknowledgement of Begin stands in.
            before.push_back(previous ? *previous : stale);
            break;
        }
        case SimFault::Unsolicited:
            before.push_back(m_firmware.AnyTravelReport());
            break;
        case SimFault::BadEcho:
            for (InputReport& reply : replies)
                for (std::size_t i = 0; i < kReplyEchoLength; ++i)
                    reply[kReplyEcho + i] ^= 0x5A;
            break;
        case SimFault::Garbage:
            for (InputReport& reply : replies) {
                for (std::uint8_t& byte : reply) {
                    // A linear congruential generator kept across frames fills each byte; byte 0
                    // never ends up as kAck.
                    m_noise = m_noise * 1103515245u + 12345u;
                    byte = static_cast<std::uint8_t>(m_noise >> 16);
                }
                if (reply[0] == kAck)
                    reply[0] = 0x5A;
            }
            break;
        }
    }
    before.insert(before.end(), replies.begin(), replies.end());
    return before;
}

int SimKeyboard::Write(int channel, const std::uint8_t* data, std::size_t length)
{
    if (data == nullptr || length == 0 || length > kHostFrameSize)
        return -1;
    std::unique_lock lock(m_mutex);
    if (!ChannelLive(channel))
        return -1;
    // The frame that hits a count of 0 is refused before it is recorded. The unplug request runs
    // without the lock, because unplugging locks it again through Detach.
    if (m_unplugAfter == 0) {
        m_unplugAfter = -1;
        std::function<void()> request = m_unplugRequest;
        lock.unlock();
        if (request)
            request();
        else
            Detach();
        return -1;
    }
    // UnplugAfterFrames(2) lets two frames through; the third unplugs the keyboard.
    if (m_unplugAfter > 0)
        --m_unplugAfter;

    // The OUT endpoint takes one report per interval.
    const std::int64_t now = NowUs(m_clock);
    // With a 1 ms interval, a write at 20000 µs after one that finished at 20400 is done at 21400
    // and waits 1400 µs.
    const std::int64_t done = std::max(now, m_lastOutAt) + m_timing.reportIntervalMs * 1000;
    m_lastOutAt = done;
    if (done > now) {
        // The lock is let go while the clock runs, so reads and key presses on other threads go
        // on; an unplug in that time fails the write.
        lock.unlock();
        SpendUs(m_clock, done - now);
        lock.lock();
        if (!ChannelLive(channel))
            return -1;
    }

    HostFrame frame{};
    std::memcpy(frame.data(), data, length);
    // Every live frame is recorded, including one that a Silence fault keeps from the firmware.
    m_received.push_back(frame);
    if (m_received.size() > kReceivedLimit)
        m_received.pop_front();

    const std::vector<SimFault> faults = TakeFaults();
    if (std::find(faults.begin(), faults.end(), SimFault::Silence) != faults.end())
        return static_cast<int>(kHostFrameSize);
    // The firmware's clock is the end of the frame's OUT slot, in milliseconds.
    m_firmware.SetNowMs(done / 1000);
    std::vector<InputReport> replies = m_firmware.HandleFrame(frame);
    // Taken before m_lastReply is updated, so a StaleAck repeats the answer to the frame before
    // this one.
    const std::optional<InputReport> previous = m_lastReply;
    if (!replies.empty())
        m_lastReply = replies.back();
    for (const InputReport& report : ApplyFaults(faults, previous, std::move(replies)))
        Deliver(report, done);
    // The full frame size is returned, however short the write was.
    return static_cast<int>(kHostFrameSize);
}

int SimKeyboard::Read(int channel, std::uint8_t* data, std::size_t length, int timeoutMs)
{
    if (data == nullptr)
        return -1;
    // A negative timeout waits with no deadline.
    const bool forever = timeoutMs < 0;
    std::unique_lock lock(m_mutex);
    // Both deadlines are set: the clock one for OnClock waits, the steady_clock one for real
    // waits.
    const std::int64_t deadline = NowUs(m_clock) + std::max(timeoutMs, 0) * std::int64_t{1000};
    const auto realDeadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        if (!ChannelLive(channel))
            return -1;
        std::deque<Pending>& queue = m_channels[channel].queue;
        const std::int64_t now = NowUs(m_clock);
        if (!queue.empty() && queue.front().availableAt <= now) {
            // A report longer than the caller's buffer is cut to fit.
            const std::size_t count = std::min(length, kReportSize);
            std::memcpy(data, queue.front().bytes.data(), count);
            queue.pop_front();
            return static_cast<int>(count);
        }
        // OnClock waiting moves the clock forward instead of sleeping: it returns 0 at the
        // deadline, and at once when waiting forever with nothing queued.
        if (m_timing.waits == SimWaits::OnClock) {
            // Nothing can arrive while a manual clock stands still: waiting for ever would hang.
            if (forever && queue.empty())
                return 0;
            if (!forever && now >= deadline)
                return 0;
            // Waiting forever only gets here with a report queued, so front() is safe; the clock
            // runs to whichever comes first, the deadline or the report's due time, and at least 1
            // µs so the loop always moves.
            std::int64_t until = forever ? queue.front().availableAt : deadline;
            if (!queue.empty())
                until = std::min(until, queue.front().availableAt);
            lock.unlock();
            SpendUs(m_clock, std::max<std::int64_t>(until - now, 1));
            lock.lock();
            continue;
        }
        // Real waiting sleeps on the condition variable until the deadline or the front report's
        // due time (clock microseconds turned into steady_clock time); Deliver, Detach and
        // CloseChannel wake it sooner.
        if (!forever && std::chrono::steady_clock::now() >= realDeadline)
            return 0;
        auto wake = forever ? std::chrono::steady_clock::time_point::max() : realDeadline;
        if (!queue.empty()) {
            const auto due =
                std::chrono::steady_clock::now() +
                std::chrono::microseconds(std::max<std::int64_t>(queue.front().availableAt - now, 1));
            wake = std::min(wake, due);
        }
        if (wake == std::chrono::steady_clock::time_point::max())
            m_arrived.wait(lock);
        else
            m_arrived.wait_until(lock, wake);
    }
}

} // namespace kx
