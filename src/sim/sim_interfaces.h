// The HID interfaces a simulated keyboard shows, their names, and the handles opened on them.
#pragma once

#include "device/clock.h"
#include "device/hid_transport.h"
#include "sim/sim_bootloader.h"
#include "sim/sim_keyboard.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kx::sim {

struct InterfaceShape
{
    int number = 0;
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    int inputLength = 0;  // including the report id
    int outputLength = 0; // including the report id; 0 for none
    bool opens = true;
};

inline constexpr std::array<InterfaceShape, 4> kInterfaces = {{
    {0, 0x0001, 0x0006, 9, 2, false},
    {1, 0xFF60, 0x0061, 65, 65, true},
    {2, 0x000C, 0x0001, 3, 0, true},
    {3, 0x0001, 0x0000, 64, 64, true},
}};
inline constexpr std::size_t kVendorInterface = 1;
inline constexpr std::size_t kCommandInterface = 3;

// "HID#VID_3F4C&PID_6E70&MI_01#SIM&<serial>&<generation>".
std::string InterfaceName(const SimKeyboard& keyboard, int interfaceNumber, int generation);

// The interface number a name of this form ends with, or nothing when the name is not one of
// this keyboard's current names (compared without regard to case).
std::optional<int> MatchInterface(const SimKeyboard& keyboard, const std::string& name, int generation);

// The vendor channel: every frame goes to the firmware model.
std::unique_ptr<HidHandle> OpenVendorHandle(std::shared_ptr<SimKeyboard> keyboard);
// An interface that opens but never reports anything the configuration program reads.
std::unique_ptr<HidHandle> OpenQuietHandle(std::shared_ptr<SimKeyboard> keyboard, const InterfaceShape& shape,
                                           Clock& clock);
// The command interface: it takes the restart-into-bootloader command (bytes 1, 2, 5, 9 =
// 0x5F, 0x06, 0x01, 0x51; sent as 1024 bytes) and then calls restart once, without a lock.
std::unique_ptr<HidHandle> OpenCommandHandle(std::shared_ptr<SimKeyboard> keyboard, Clock& clock,
                                             std::function<void()> restart);

// "HID#VID_3F4C&PID_6F36#SIM&<serial>&<generation>" (HID) or
// "USB#VID_4348&PID_55E0#SIM&<serial>&<generation>" (CH375).
std::string BootloaderName(const SimBootloader& bootloader, int generation);
// A bootloader's interface: the HID one with 1024-byte reports, the CH375 one with the
// 65-byte lengths the fixed-size open assumes.
// reportIntervalMs: each endpoint moves one report per interval (0: instant).
std::unique_ptr<HidHandle> OpenBootloaderHandle(std::shared_ptr<SimBootloader> bootloader, Clock& clock,
                                                int reportIntervalMs = 0);

} // namespace kx::sim
