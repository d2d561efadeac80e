// A simulated bootloader: the keyboard's HID bootloader (0x6F36 / 0x6F23) or the CH375 one,
// with its flash memory and its answers to the flashing commands.
#pragma once

#include "device/clock.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace kx {

enum class SimBootloaderKind
{
    Hid,   // vendor 0x3F4C, the model's bootloader product, usage page 0xFF00, usage 1, 1024-byte reports
    Ch375, // vendor 0x4348, product 0x55E0, found through the WCH device class
};

inline constexpr std::size_t kSimFlashSize = 819200;
inline constexpr std::size_t kSimBootloaderReportSize = 1024;

// What the bootloader has been through, for tests to look at.
struct SimFlashState
{
    bool erased = false;
    int programmedChunks = 0;
    int verifiedChunks = 0;
    int failedCommands = 0;
    bool ended = false;
    bool finished = false;       // the last command of a flash (HID only)
    std::size_t highestByte = 0; // one past the last programmed byte
};

class SimBootloader
{
public:
    SimBootloader(SimBootloaderKind kind, std::uint16_t vendorId, std::uint16_t productId, int serial);

    SimBootloaderKind Kind() const { return m_kind; }
    std::uint16_t VendorId() const { return m_vendorId; }
    std::uint16_t ProductId() const { return m_productId; }
    int Serial() const { return m_serial; }

    // One command as written (HID: report id first, 1024 bytes; CH375: the exact bytes). The
    // answer to read, or nothing when the command has none (CH375 end). `finished` tells that
    // this was the last command of a flash: the handle calls Restart once its answer is read.
    std::optional<std::vector<std::uint8_t>> Handle(const std::uint8_t* data, std::size_t length,
                                                    bool* finished = nullptr);
    // Leaves for the new firmware: runs the finished callback (no lock held).
    void Restart();

    SimFlashState State() const;
    // The flash bytes written so far (0xFF where erased and never written).
    std::vector<std::uint8_t> Flash(std::size_t length) const;
    // Called, without a lock held, after the last command of a HID flash: the keyboard
    // restarts into its new firmware.
    void SetFinishedCallback(std::function<void()> callback);

    // A link that drops in the middle of a flash: after `commands` more commands the bootloader
    // leaves the bus (the drop callback unplugs it), keeping what it has written so far.
    // Negative switches this off.
    void DropLinkAfterCommands(int commands);
    void SetDropCallback(std::function<void()> callback);

    // Set by the transport while the bootloader is plugged in; each plug counts up.
    void SetAttached(bool attached);
    bool Attached() const;
    int Generation() const;

private:
    std::vector<std::uint8_t> HandleHid(const std::uint8_t* data, std::size_t length, bool& finished);
    std::optional<std::vector<std::uint8_t>> HandleCh375(const std::uint8_t* data, std::size_t length);
    bool Program(std::size_t offset, const std::uint8_t* chunk, std::size_t length);
    bool Verify(std::size_t offset, const std::uint8_t* chunk, std::size_t length) const;

    const SimBootloaderKind m_kind;
    const std::uint16_t m_vendorId;
    const std::uint16_t m_productId;
    const int m_serial;
    mutable std::mutex m_mutex;
    std::vector<std::uint8_t> m_flash;
    SimFlashState m_state;
    std::function<void()> m_finished;
    std::function<void()> m_dropped;
    int m_commandsBeforeDrop = -1;
    bool m_attached = false;
    int m_generation = 0;
};

// The firmware release an image carries: the simulated firmware starts with "KXFW" and its
// release number (16-bit little-endian). Nothing for an image without that header.
inline constexpr char kSimFirmwareMagic[] = "KXFW";
std::optional<std::uint16_t> FlashedRelease(const SimBootloader& bootloader);

} // namespace kx
