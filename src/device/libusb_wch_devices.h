// The CH375-type bootloader of a real keyboard is a plain USB device, not a HID one: this layer
// lists it and opens it through libusb, as the transport's WCH devices. Its path is
// "usb:BUS:ADDRESS"; an opened one claims its first interface and moves commands out on its bulk
// OUT endpoint and replies in on its bulk IN endpoint.
#pragma once

#include "device/hid_transport.h"

#include <mutex>
#include <string>
#include <vector>

struct libusb_context;

namespace kx {

class LibusbWchDevices
{
public:
    LibusbWchDevices() = default;
    ~LibusbWchDevices();
    LibusbWchDevices(const LibusbWchDevices&) = delete;
    LibusbWchDevices& operator=(const LibusbWchDevices&) = delete;

    // Devices with vendor 0x4348 or product 0x55E0 (either suffices); none without libusb.
    std::vector<HidInterfaceInfo> Enumerate();
    HidOpenResult Open(const std::string& path);

    // Whether a path is one of this layer's.
    static bool IsWchPath(const std::string& path);

private:
    bool EnsureContext();

    std::mutex m_mutex;
    libusb_context* m_context = nullptr;
    bool m_failed = false;
};

} // namespace kx
