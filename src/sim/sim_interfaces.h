// The HID interfaces a simulated keyboard shows, their names, and the handles opened on them.
#pragma once

#include "device/clock.h"
#include "device/hid_transport.h"
#include "sim/sim_keyboard.h"

#include <array>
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

inline constexpr std::array<InterfaceShape, 3> kInterfaces = {{
    {0, 0x0001, 0x0006, 9, 2, false},
    {1, 0xFF60, 0x0061, 65, 65, true},
    {2, 0x000C, 0x0001, 3, 0, true},
}};
inline constexpr std::size_t kVendorInterface = 1;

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

} // namespace kx::sim
