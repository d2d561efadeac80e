// The HID interfaces a simulated keyboard shows, their names, and the handles opened on them.
#include "sim/sim_interfaces.h"

#include "sim/sim_spend_time.h"

#include <QString>
#include <algorithm>
#include <cstdio>
#include <deque>

namespace kx::sim {

namespace {

// The vendor channel's handle: every call goes to the channel that OpenVendorHandle opened on the
// keyboard, and the report lengths come from interface 1's shape (65 in, 65 out, report id
// included).
class VendorHandle final : public HidHandle
{
public:
    VendorHandle(std::shared_ptr<SimKeyboard> keyboard, int channel)
        : m_keyboard(std::move(keyboard)), m_channel(channel)
    {
    }
    // Closing the channel removes its report queue and eventfd from the keyboard; CloseChannel
    // does nothing for an id it no longer holds.
    ~VendorHandle() override { m_keyboard->CloseChannel(m_channel); }

    int Write(const std::uint8_t* data, std::size_t length) override
    {
        // Returns -1 once the keyboard is unplugged or replugged since the channel opened;
        // otherwise the keyboard spends the OUT endpoint's interval, hands the frame to the
        // firmware and queues the answers on every live channel.
        return m_keyboard->Write(m_channel, data, length);
    }
    int ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) override
    {
        return m_keyboard->Read(m_channel, data, length, timeoutMs);
    }
    // The eventfd becomes readable when a report is queued or the keyboard detaches; it is -1 for
    // a closed channel or one whose eventfd could not be made.
    int InputSignalFd() const override { return m_keyboard->ChannelSignalFd(m_channel); }
    void DrainInputSignal() override { m_keyboard->DrainChannelSignal(m_channel); }
    int InputReportLength() const override { return kInterfaces[kVendorInterface].inputLength; }
    int OutputReportLength() const override { return kInterfaces[kVendorInterface].outputLength; }

private:
    std::shared_ptr<SimKeyboard> m_keyboard;
    int m_channel;
};

// A handle that stays live only while the keyboard is attached in the generation it was opened in,
// so a handle from before a replug fails from then on.
class QuietHandle final : public HidHandle
{
public:
    QuietHandle(std::shared_ptr<SimKeyboard> keyboard, const InterfaceShape& shape, Clock& clock)
        : m_keyboard(std::move(keyboard)), m_shape(shape), m_clock(clock),
          m_generation(m_keyboard->Generation())
    {
    }

    int Write(const std::uint8_t*, std::size_t) override
    {
        // Claims the whole output report was taken; interface 2, whose output length is 0, fails
        // every write with -1.
        return Live() && m_shape.outputLength > 0 ? m_shape.outputLength : -1;
    }
    int ReadTimeout(std::uint8_t*, std::size_t, int timeoutMs) override
    {
        if (!Live())
            return -1;
        // Reading spends the full timeout on the clock, as a wait for a report that never comes;
        // liveness is checked again because the keyboard may be unplugged during the wait, which
        // turns the 0 into -1.
        if (timeoutMs > 0)
            SpendMs(m_clock, timeoutMs);
        return Live() ? 0 : -1;
    }
    int InputReportLength() const override { return m_shape.inputLength; }
    int OutputReportLength() const override { return m_shape.outputLength; }

private:
    bool Live() const { return m_keyboard->Attached() && m_keyboard->Generation() == m_generation; }

    std::shared_ptr<SimKeyboard> m_keyboard;
    InterfaceShape m_shape;
    Clock& m_clock;
    int m_generation;
};

// Writes are taken, reads find nothing; the restart command makes the keyboard leave for its
// bootloader.
class CommandHandle final : public HidHandle
{
public:
    CommandHandle(std::shared_ptr<SimKeyboard> keyboard, Clock& clock, std::function<void()> restart)
        : m_keyboard(std::move(keyboard)), m_clock(clock), m_restart(std::move(restart)),
          m_generation(m_keyboard->Generation())
    {
    }

    int Write(const std::uint8_t* data, std::size_t length) override
    {
        // Anything over kSimBootloaderReportSize is refused, like a report too long for the
        // endpoint.
        if (!Live() || data == nullptr || length == 0 || length > kSimBootloaderReportSize)
            return -1;
        // data[9] is the last byte the match reads, so a shorter write cannot be the restart
        // command and is only taken.
        constexpr std::size_t kRestartLength = 10;
        // Each write that matches calls restart, with no lock held here; the write still reports
        // its full length as taken.
        if (length >= kRestartLength && data[1] == 0x5F && data[2] == 0x06 && data[5] == 0x01 &&
            data[9] == 0x51 && m_restart)
            m_restart();
        return static_cast<int>(length);
    }
    int ReadTimeout(std::uint8_t*, std::size_t, int timeoutMs) override
    {
        if (!Live())
            return -1;
        if (timeoutMs > 0)
            SpendMs(m_clock, timeoutMs);
        return Live() ? 0 : -1;
    }
    int InputReportLength() const override { return kInterfaces[kCommandInterface].inputLength; }
    int OutputReportLength() const override { return kInterfaces[kCommandInterface].outputLength; }

private:
    bool Live() const { return m_keyboard->Attached() && m_keyboard->Generation() == m_generation; }

    std::shared_ptr<SimKeyboard> m_keyboard;
    Clock& m_clock;
    std::function<void()> m_restart;
    int m_generation;
};

// Write passes each command to the bootloader and queues any answer; ReadTimeout hands answers out
// oldest first. When the bootloader reports a command as finished, the restart waits until the
// last queued answer has been read.
class BootloaderHandle final : public HidHandle
{
public:
    BootloaderHandle(std::shared_ptr<SimBootloader> bootloader, Clock& clock, int reportIntervalMs)
        : m_bootloader(std::move(bootloader)), m_clock(clock), m_generation(m_bootloader->Generation()),
          m_reportIntervalMs(reportIntervalMs)
    {
    }
    // A handle closed before its final answer was read still sends the bootloader on to the new
    // firmware.
    ~BootloaderHandle() override
    {
        if (m_restartPending)
            m_bootloader->Restart();
    }

    int Write(const std::uint8_t* data, std::size_t length) override
    {
        if (!Live() || data == nullptr || length == 0 || length > kSimBootloaderReportSize)
            return -1;
        // The clock runs to the end of the OUT frame before the command is handled; the keyboard
        // may be unplugged meanwhile, hence the second liveness check.
        SpendReport(m_lastOutAt);
        if (!Live())
            return -1;
        bool finished = false;
        if (std::optional<std::vector<std::uint8_t>> reply = m_bootloader->Handle(data, length, &finished))
            m_replies.push_back(std::move(*reply));
        // Once set, the pending restart stays set until ReadTimeout or the destructor carries it
        // out.
        m_restartPending = m_restartPending || finished;
        return static_cast<int>(length);
    }
    int ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) override
    {
        if (!Live() || data == nullptr)
            return -1;
        // With no answer waiting, the whole timeout passes on the clock and 0 is returned, without
        // checking liveness again.
        if (m_replies.empty()) {
            if (timeoutMs > 0)
                SpendMs(m_clock, timeoutMs);
            return 0;
        }
        // The answer leaves in the IN endpoint's next free slot after its command arrived, and
        // waits in the host's buffer: when the program asks for it does not move it.
        if (m_reportIntervalMs > 0) {
            // With a 1 ms interval, a command whose OUT frame ended at 5000 µs and an earlier
            // answer at 3000 µs gives max(3000, 5000) + 1000 = 6000; a second answer read straight
            // after waits for 7000.
            m_lastInAt = std::max(m_lastInAt, m_lastOutAt) + std::int64_t{m_reportIntervalMs} * 1000;
            SpendUs(m_clock, m_lastInAt - NowUs(m_clock));
        }
        const std::vector<std::uint8_t>& reply = m_replies.front();
        // An answer longer than the caller's buffer is cut to the buffer; the count copied is
        // returned.
        const std::size_t count = std::min(length, reply.size());
        std::copy_n(reply.begin(), count, data);
        m_replies.pop_front();
        // The answer to the last command is out: the bootloader leaves for the new firmware.
        if (m_replies.empty() && m_restartPending) {
            m_restartPending = false;
            m_bootloader->Restart();
        }
        return static_cast<int>(count);
    }
    int InputReportLength() const override { return Length(); }
    int OutputReportLength() const override { return Length(); }

private:
    int Length() const
    {
        constexpr int kFixedSize = 65;
        // The HID bootloader uses kSimBootloaderReportSize for both directions, the CH375 one 65
        // bytes.
        return m_bootloader->Kind() == SimBootloaderKind::Hid ? static_cast<int>(kSimBootloaderReportSize)
                                                              : kFixedSize;
    }
    bool Live() const { return m_bootloader->Attached() && m_bootloader->Generation() == m_generation; }
    // The OUT endpoint moves one report per interval, on the bus's frame clock: a write goes out
    // in the frame under way, or the first free one after it, and is done when that frame ends
    // (microseconds of device time). A host that writes again within the frame its answer came
    // in loses nothing, as on a real bus: the frames do not drift with the host's timer.
    void SpendReport(std::int64_t& lastAt)
    {
        if (m_reportIntervalMs <= 0)
            return;
        const std::int64_t interval = std::int64_t{m_reportIntervalMs} * 1000;
        const std::int64_t now = NowUs(m_clock);
        // With a 1000 µs interval and the clock at 5300, the frame started at 5000; with lastAt at
        // 4000 the write is done at 6000 and 700 µs are spent. Had an earlier write already ended
        // at 6000, this one ends at 7000.
        const std::int64_t frameStart = now - now % interval;
        const std::int64_t done = std::max(frameStart, lastAt) + interval;
        lastAt = done;
        SpendUs(m_clock, done - now);
    }

    std::shared_ptr<SimBootloader> m_bootloader;
    Clock& m_clock;
    int m_generation;
    int m_reportIntervalMs;
    std::int64_t m_lastOutAt = 0;
    std::int64_t m_lastInAt = 0;
    std::deque<std::vector<std::uint8_t>> m_replies;
    bool m_restartPending = false;
};

} // namespace

// The generation is part of the name, so a bootloader that re-enumerates shows a new name;
// snprintf cuts anything past 95 characters.
std::string BootloaderName(const SimBootloader& bootloader, int generation)
{
    char name[96];
    std::snprintf(name, sizeof name, "%s#VID_%04X&PID_%04X#SIM&%d&%d",
                  bootloader.Kind() == SimBootloaderKind::Hid ? "HID" : "USB",
                  static_cast<unsigned>(bootloader.VendorId()), static_cast<unsigned>(bootloader.ProductId()),
                  bootloader.Serial(), generation);
    return name;
}

std::unique_ptr<HidHandle> OpenCommandHandle(std::shared_ptr<SimKeyboard> keyboard, Clock& clock,
                                             std::function<void()> restart)
{
    return std::make_unique<CommandHandle>(std::move(keyboard), clock, std::move(restart));
}

std::unique_ptr<HidHandle> OpenBootloaderHandle(std::shared_ptr<SimBootloader> bootloader, Clock& clock,
                                                int reportIntervalMs)
{
    return std::make_unique<BootloaderHandle>(std::move(bootloader), clock, reportIntervalMs);
}

std::string InterfaceName(const SimKeyboard& keyboard, int interfaceNumber, int generation)
{
    char name[96];
    // The vendor id is the simulator's own and the product id the model's; the interface number is
    // printed with two digits.
    std::snprintf(name, sizeof name, "HID#VID_%04X&PID_%04X&MI_%02d#SIM&%d&%d",
                  static_cast<unsigned>(kSimVendorId), static_cast<unsigned>(keyboard.Model().productId),
                  interfaceNumber, keyboard.Serial(), generation);
    return name;
}

// Every shape in kInterfaces is tried, including interface 0 that does not open; the name must
// carry the generation passed in, so a name from before a replug does not match once the caller
// passes the new generation.
std::optional<int> MatchInterface(const SimKeyboard& keyboard, const std::string& name, int generation)
{
    for (const InterfaceShape& shape : kInterfaces)
        if (QString::fromStdString(InterfaceName(keyboard, shape.number, generation))
                .compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
            return shape.number;
    return std::nullopt;
}

std::unique_ptr<HidHandle> OpenVendorHandle(std::shared_ptr<SimKeyboard> keyboard)
{
    // OpenChannel gives -1 while the keyboard is unplugged, and then no handle is made.
    const int channel = keyboard->OpenChannel();
    if (channel < 0)
        return nullptr;
    return std::make_unique<VendorHandle>(std::move(keyboard), channel);
}

std::unique_ptr<HidHandle> OpenQuietHandle(std::shared_ptr<SimKeyboard> keyboard, const InterfaceShape& shape,
                                           Clock& clock)
{
    // The handle keeps its own copy of the shape.
    return std::make_unique<QuietHandle>(std::move(keyboard), shape, clock);
}

} // namespace kx::sim
