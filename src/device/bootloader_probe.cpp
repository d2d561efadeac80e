// The start-up probe for a keyboard waiting in a bootloader.
#include "device/bootloader_probe.h"

#include "device/device_link.h"
#include "device/device_views.h"
#include "device/hid_transport.h"
#include "device/model_table.h"

namespace kx {

BootloaderFound ProbeForBootloader(DeviceLink& link)
{
    HidTransport& transport = link.Transport();
    for (const HidInterfaceInfo& device : transport.EnumerateWchDevices()) {
        // The CH375 bootloader counts only when its device can really be opened.
        if (transport.OpenFixedSize(device.path).handle)
            return {kBootloaderFoundCh375, 0};
    }
    for (int which = 1; which <= 2; ++which) {
        if (link.OpenByUsage(kKeyboardVendorId, kHidBootloaderProducts[which - 1], kBootloaderUsagePage,
                             kBootloaderUsage))
            return {kBootloaderFoundHid, which};
    }
    return {};
}

} // namespace kx
