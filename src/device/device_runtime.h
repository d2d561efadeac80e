// The device side of the main window put together: the link, discovery, the worker and its
// queue, the shared state and the hot-plug source, started and stopped as the window does.
#pragma once

#include "device/device_discovery.h"
#include "device/device_link.h"
#include "device/device_state.h"
#include "device/device_worker.h"
#include "device/hotplug_source.h"
#include "device/task_queue.h"

#include <memory>

namespace kx {

class Clock;
class DeviceTypeStore;
class DeviceViews;
class HidTransport;
class UiDispatcher;

class DeviceRuntime
{
public:
    // Everything passed in must outlive the runtime. The runtime's link becomes
    // DeviceLink::Instance() while it exists.
    DeviceRuntime(HidTransport& transport, Clock& clock, DeviceTypeStore& deviceType, DeviceViews& views,
                  UiDispatcher& dispatcher);
    ~DeviceRuntime();
    DeviceRuntime(const DeviceRuntime&) = delete;
    DeviceRuntime& operator=(const DeviceRuntime&) = delete;

    // Window initialisation (UI thread): the model table, the hot-plug source (the given one,
    // else the system's), then the worker with the first scan queued. Features register their
    // worker operations before or after, as they land.
    void Start(std::unique_ptr<HotplugSource> hotplug = nullptr);
    // Window closing (UI thread): stops the hot-plug source and the worker (waiting at most
    // 1000 ms; a longer task finishes before the runtime is destroyed). True when the worker
    // ended in time.
    bool Stop();

    // A device change noticed on any thread, handled on the UI thread.
    void PostDeviceChange(HotplugEvent event);

    DeviceLink& Link() { return m_link; }
    DeviceDiscovery& Discovery() { return m_discovery; }
    DeviceWorker& Worker() { return m_worker; }
    DeviceState& State() { return m_state; }
    TaskQueue& Tasks() { return m_tasks; }

private:
    HidTransport& m_transport;
    UiDispatcher& m_dispatcher;
    DeviceLink m_link;
    DeviceState m_state;
    TaskQueue m_tasks;
    DeviceDiscovery m_discovery;
    DeviceWorker m_worker;
    std::unique_ptr<HotplugSource> m_hotplug;
};

} // namespace kx
