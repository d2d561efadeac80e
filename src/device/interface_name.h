// Device-interface names in the form the model patterns are written for
// ("\\?\HID#VID_3F4C&PID_6E70&MI_01#hidraw3"), built from what Linux tells about a hidraw node.
#pragma once

#include <QString>
#include <cstdint>

namespace kx {

// interfaceNumber < 0 leaves out the "&MI_" part; instance ends the name (the node's name).
QString BuildInterfaceName(std::uint16_t vendorId, std::uint16_t productId, int interfaceNumber,
                           const QString& instance);

// Reads "0003:00003F4C:00006E70" (the HID_ID property of a hid device).
bool ParseHidId(const QString& hidId, std::uint16_t& vendorId, std::uint16_t& productId);

// Builds the name from a hidraw node's device path alone, as a removal event still has it:
// ".../1-2:1.1/0003:3F4C:6E70.0005/hidraw/hidraw3". Empty when the path names no HID device.
QString InterfaceNameFromDevPath(const QString& devPath);

} // namespace kx
