// HID access through hidapi's hidraw backend: the transport the program uses with real keyboards.
#pragma once

#include "device/hid_transport.h"
#include "device/libusb_wch_devices.h"

#include <mutex>

namespace kx {

class HidapiTransport final : public HidTransport
{
public:
    // Initialises hidapi; a failed initialisation is tried again by every enumeration and open.
    HidapiTransport();
    ~HidapiTransport() override;

    std::vector<HidInterfaceInfo> Enumerate() override;
    HidOpenResult Open(const std::string& path) override;
    HidOpenResult OpenFixedSize(const std::string& path) override;
    // The CH375-type bootloader is not a HID device on Linux: it is listed and opened (a fixed-size
    // open of its "usb:" path) through libusb.
    std::vector<HidInterfaceInfo> EnumerateWchDevices() override;

    static HidapiTransport& Instance();

private:
    bool EnsureInitialised();
    HidOpenResult OpenPath(const std::string& path, bool fixedSize);

    std::mutex m_mutex;
    bool m_initialised = false;
    LibusbWchDevices m_wch;
};

// What the user reads when a keyboard is there but may not be opened.
extern const char* const kHidAccessHelp;

} // namespace kx
