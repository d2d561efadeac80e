// The HID interfaces a simulated keyboard shows, their names, and the handles opened on them.
#include "sim/sim_interfaces.h"

#include <QString>
#include <cstdio>

namespace kx::sim {

namespace {

class VendorHandle final : public HidHandle
{
public:
    VendorHandle(std::shared_ptr<SimKeyboard> keyboard, int channel)
        : m_keyboard(std::move(keyboard)), m_channel(channel)
    {
    }
    ~VendorHandle() override { m_keyboard->CloseChannel(m_channel); }

    int Write(const std::uint8_t* data, std::size_t length) override
    {
        return m_keyboard->Write(m_channel, data, length);
    }
    int ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) override
    {
        return m_keyboard->Read(m_channel, data, length, timeoutMs);
    }
    int InputReportLength() const override { return kInterfaces[kVendorInterface].inputLength; }
    int OutputReportLength() const override { return kInterfaces[kVendorInterface].outputLength; }

private:
    std::shared_ptr<SimKeyboard> m_keyboard;
    int m_channel;
};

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
        return Live() && m_shape.outputLength > 0 ? m_shape.outputLength : -1;
    }
    int ReadTimeout(std::uint8_t*, std::size_t, int timeoutMs) override
    {
        if (!Live())
            return -1;
        if (timeoutMs > 0)
            m_clock.SleepMs(timeoutMs);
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

} // namespace

std::string InterfaceName(const SimKeyboard& keyboard, int interfaceNumber, int generation)
{
    char name[96];
    std::snprintf(name, sizeof name, "HID#VID_%04X&PID_%04X&MI_%02d#SIM&%d&%d",
                  static_cast<unsigned>(kSimVendorId), static_cast<unsigned>(keyboard.Model().productId),
                  interfaceNumber, keyboard.Serial(), generation);
    return name;
}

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
    const int channel = keyboard->OpenChannel();
    if (channel < 0)
        return nullptr;
    return std::make_unique<VendorHandle>(std::move(keyboard), channel);
}

std::unique_ptr<HidHandle> OpenQuietHandle(std::shared_ptr<SimKeyboard> keyboard, const InterfaceShape& shape,
                                           Clock& clock)
{
    return std::make_unique<QuietHandle>(std::move(keyboard), shape, clock);
}

} // namespace kx::sim
