// Start-up and shutdown order of the device side.
#include "device/device_runtime.h"

#include "device/device_views.h"

namespace kx {

// Discovery and the worker get m_tasks and m_state, which are declared before them and so already
// built.
DeviceRuntime::DeviceRuntime(HidTransport& transport, Clock& clock, DeviceTypeStore& deviceType,
                             DeviceViews& views, UiDispatcher& dispatcher)
    : m_transport(transport), m_dispatcher(dispatcher), m_link(transport, clock),
      m_discovery(m_link, deviceType, views, dispatcher, m_tasks, m_state),
      m_worker(m_tasks, m_state, m_link, m_discovery, views, dispatcher, clock)
{
    // From here DeviceLink::Instance() returns this runtime's link.
    DeviceLink::InstallInstance(&m_link);
}

DeviceRuntime::~DeviceRuntime()
{
    Stop();
    // Stop waits only so long; Join waits for a longer task to end before the members it uses are
    // destroyed.
    m_worker.Join();
}

void DeviceRuntime::Start(std::unique_ptr<HotplugSource> hotplug)
{
    m_discovery.BuildModelTable();
    const auto onChange = [this](const HotplugEvent& event) { m_discovery.OnDeviceChange(event); };
    // A given source that fails to start is discarded and the system's source is used instead.
    if (hotplug && hotplug->Start(onChange)) {
        m_hotplug = std::move(hotplug);
    } else {
        m_hotplug = StartSystemHotplug(m_transport, onChange);
    }
    m_worker.Start();
    m_worker.QueueTask(DeviceTask::Startup);
}

bool DeviceRuntime::Stop()
{
    if (m_hotplug) {
        m_hotplug->Stop();
        // Reset after stopping, so the Stop the destructor repeats skips the source.
        m_hotplug.reset();
    }
    return m_worker.Stop();
}

void DeviceRuntime::PostDeviceChange(HotplugEvent event)
{
    // The event is copied into the call, so the caller's object may go away before the UI thread
    // handles it.
    m_dispatcher.Post([this, event = std::move(event)] { m_discovery.OnDeviceChange(event); });
}

} // namespace kx
