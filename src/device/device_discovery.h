// Which keyboards are there and which one is in use: the model lists, the refresh the worker
// runs after start-up, plugging and unplugging, the view updates that follow, and the reaction
// to device arrival and removal.
#pragma once

#include "device/hotplug_source.h"
#include "device/model_table.h"

#include <QString>
#include <functional>
#include <mutex>
#include <vector>

namespace kx {

class DeviceLink;
class DeviceTypeStore;
class DeviceViews;
class TaskQueue;
class UiDispatcher;
struct DeviceState;

// What the program does when discovery changes the keyboard in use; each runs on the worker
// thread.
struct DiscoveryHooks
{
    // A model became current: load its layout and choose its switch precision record.
    std::function<void(const ModelRecord&)> loadLayout;
    // No keyboard is left.
    std::function<void()> noKeyboardLeft;
};

class DeviceDiscovery
{
public:
    DeviceDiscovery(DeviceLink& link, DeviceTypeStore& deviceType, DeviceViews& views,
                    UiDispatcher& dispatcher, TaskQueue& tasks, DeviceState& state);

    void SetHooks(DiscoveryHooks hooks) { m_hooks = std::move(hooks); }

    // UI thread, at window initialisation (before the worker starts).
    void BuildModelTable();
    // Worker thread.
    void RefreshDevices();
    void UpdateDeviceViews();
    // UI thread, once the worker has ended: no model is known any more, so a plug notification
    // arriving while the program ends finds nothing to act on.
    void ClearModelLists();
    // UI thread, for every plug or unplug notification. Returns 0.
    int OnDeviceChange(const HotplugEvent& event);

    // The model selector as the program has set it.
    int SelectedModelId() const;
    int SelectedIndex() const;
    int CurrentModel() const;
    std::vector<ModelRecord> SelectorList() const;
    std::vector<ModelRecord> HotplugList() const;

private:
    void Post(std::function<void(DeviceViews&)> call);
    void SelectModelLocked(int modelId);

    DeviceLink& m_link;
    DeviceTypeStore& m_deviceType;
    DeviceViews& m_views;
    UiDispatcher& m_dispatcher;
    TaskQueue& m_tasks;
    DeviceState& m_state;
    DiscoveryHooks m_hooks;

    // The hot-plug list's connected flags are cleared on the UI thread and set by the refresh
    // on the worker; the selector is set on both.
    mutable std::mutex m_mutex;
    std::vector<ModelRecord> m_selectorList;
    std::vector<ModelRecord> m_hotplugList;
    int m_selectedIndex = -1;
    int m_rememberedSelectorIndex = -1;
    int m_currentModel = 0;
};

} // namespace kx
