// Writing a firmware image into the keyboard: the image file, the keyboard's HID bootloader
// (entered by a command to the keyboard) and the CH375-type bootloader of a keyboard whose
// firmware is gone.
#pragma once

#include "device/hid_transport.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kx {

class Clock;
class DeviceLink;

inline constexpr std::size_t kFirmwareImageMax = 819200;

// The image padded with zero bytes to a multiple of 4; nothing for a file that cannot be read,
// one of 10 bytes or less, or one larger than the flash.
std::optional<std::vector<std::uint8_t>> LoadFirmwareImage(const QString& path);

// A bootloader identity (vendor, product).
struct BootloaderId
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    bool operator==(const BootloaderId&) const = default;
    bool IsSet() const { return vendorId != 0 || productId != 0; }
};

// The keyboard of a model in normal mode and its HID bootloader; nothing for a model without one.
struct ModelBootloader
{
    BootloaderId keyboard;
    BootloaderId bootloader;
    const char* modelKey;
};
std::optional<ModelBootloader> BootloaderOfModel(int modelId);
// The model key of a HID bootloader's firmware folder (empty for an unknown one).
QString ModelKeyOfBootloader(const BootloaderId& id);

using FlashProgress = std::function<void(int percent)>;

// The CH375 flasher's phases, shown as the progress text.
enum class Ch375Phase
{
    Idle = 0,
    Started = 1,
    ImageUnreadable = 2,
    DeviceOpened = 3,
    EraseFailed = 4,
    Erased = 5,
    ProgramFailed = 6,
    Programmed = 7,
    VerifyFailed = 8,
    EndFailed = 9,
    Done = 10,
};
using PhaseReport = std::function<void(Ch375Phase phase)>;

// The CH375-type bootloader as the flasher needs it: present, open the first one, exact writes
// and short reads. On Linux it is reached through libusb (Ch375UsbPort) or, for the simulated
// keyboard, through the HID transport's WCH devices.
class Ch375Port
{
public:
    virtual ~Ch375Port() = default;
    // At least one CH375 bootloader is listed and has a path.
    virtual bool Present() = 0;
    virtual bool Open() = 0;
    virtual bool Write(const std::uint8_t* data, std::size_t length) = 0;
    // Reads up to length bytes; false on failure or when nothing came.
    virtual bool Read(std::uint8_t* data, std::size_t length) = 0;
    virtual void Close() = 0;
};

// The port over the HID transport's WCH devices (the simulated CH375 bootloader).
class TransportCh375Port final : public Ch375Port
{
public:
    explicit TransportCh375Port(HidTransport& transport) : m_transport(transport) {}
    bool Present() override;
    bool Open() override;
    bool Write(const std::uint8_t* data, std::size_t length) override;
    bool Read(std::uint8_t* data, std::size_t length) override;
    void Close() override;

private:
    HidTransport& m_transport;
    std::unique_ptr<HidHandle> m_handle;
};

// Restarts the keyboard into its HID bootloader (command interface 0x0001 / 0x0000); waits a
// second for it to come back. Nothing is sent when the interface is not there.
void EnterBootloader(DeviceLink& link, Clock& clock, const BootloaderId& keyboard);

// Looks for a known HID bootloader; the handle is released again.
std::optional<BootloaderId> FindKnownHidBootloader(DeviceLink& link);

// The whole image through the HID bootloader: erase, program, verify, end, final. The handle
// stays the link's bootloader handle after success and is closed on failure.
bool FlashHid(DeviceLink& link, const BootloaderId& id, const QString& imagePath, const FlashProgress& progress);

// The whole image through the CH375 bootloader. Returns the phase it ended in (Done on success).
Ch375Phase FlashCh375(Ch375Port& port, const QString& imagePath, const FlashProgress& progress,
                      const PhaseReport& phase);

} // namespace kx
