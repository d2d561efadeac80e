// Choosing the hot-plug source: the udev monitor, or polling when there is none.
#include "device/hotplug_source.h"
#include "device/rescan_hotplug_source.h"
#include "device/udev_hotplug_source.h"

namespace kx {

std::unique_ptr<HotplugSource> StartSystemHotplug(HidTransport& transport, HotplugSource::Handler handler)
{
    auto udev = std::make_unique<UdevHotplugSource>();
    if (udev->Start(handler)) {
        return udev;
    }
    auto rescan = std::make_unique<RescanHotplugSource>(transport);
    if (rescan->Start(std::move(handler))) {
        return rescan;
    }
    return nullptr;
}

} // namespace kx
