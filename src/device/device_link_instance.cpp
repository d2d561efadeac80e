// The program's DeviceLink: the one the wiring installs, or one on hidapi and the steady clock.
#include "device/clock.h"
#include "device/device_link.h"
#include "device/hidapi_transport.h"

#include <atomic>

namespace kx {

namespace {
std::atomic<DeviceLink*> g_link{nullptr};
} // namespace

void DeviceLink::InstallInstance(DeviceLink* link)
{
    g_link = link;
}

void DeviceLink::ForgetInstance(DeviceLink* link)
{
    DeviceLink* expected = link;
    g_link.compare_exchange_strong(expected, nullptr);
}

DeviceLink& DeviceLink::Instance()
{
    if (DeviceLink* link = g_link.load()) {
        return *link;
    }
    static DeviceLink hidapiLink(HidapiTransport::Instance(), SteadyClock::Instance());
    DeviceLink* expected = nullptr;
    g_link.compare_exchange_strong(expected, &hidapiLink);
    return *g_link.load();
}

} // namespace kx
