// Plug and unplug notifications: arrival and removal of a device interface, named as the
// system names device interfaces ("\\?\HID#VID_3F4C&PID_6E70&MI_01#..."), so the model
// patterns find keyboards in them.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

namespace kx {

enum class DeviceChange
{
    Arrival,
    RemovalComplete,
};

struct HotplugEvent
{
    DeviceChange change = DeviceChange::Arrival;
    QString interfaceName;
    // The path the transport opens the interface by (empty when it is gone).
    std::string path;
};

// Delivers events on the thread that started it (the UI thread).
class HotplugSource
{
public:
    using Handler = std::function<void(const HotplugEvent&)>;
    virtual ~HotplugSource() = default;
    // False when the source cannot watch (the caller then falls back to another one).
    virtual bool Start(Handler handler) = 0;
    virtual void Stop() = 0;
};

class HidTransport;

// The system's hot-plug source when one can be had, else a slow re-scan of the transport.
// Started with handler; nullptr only when neither starts.
std::unique_ptr<HotplugSource> StartSystemHotplug(HidTransport& transport, HotplugSource::Handler handler);

} // namespace kx
