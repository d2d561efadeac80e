// Model table set-up, refresh of the device list, view updates and device-change handling.
#include "device/device_discovery.h"

#include "device/bootloader_probe.h"
#include "device/device_link.h"
#include "device/device_state.h"
#include "device/device_task.h"
#include "device/device_type_store.h"
#include "device/device_views.h"
#include "device/hid_transport.h"
#include "device/task_queue.h"

namespace kx {

namespace {

// An arriving interface counts as the keyboard's protocol interface only when both its input and
// output reports have this length.
constexpr int kFullSizeReport = 65;

// The bootloader watch: a keyboard restarting into either HID bootloader shows up under one of
// these names.
constexpr const char* kBootloaderArrivalPatterns[] = {"HID#VID_3F4C&PID_6F36", "HID#VID_3F4C&PID_6F23"};
// The CH375 bootloader, a plain USB device: vendor 0x4348 or product 0x55E0.
constexpr const char* kCh375ArrivalPatterns[] = {"VID_4348", "PID_55E0"};

// Callers pass a name already in upper case, so the upper-case patterns match whatever case the
// system reports; the first pattern found ends the search.
template <std::size_t N> bool NameContainsAny(const QString& upperName, const char* const (&patterns)[N])
{
    for (const char* pattern : patterns) {
        if (upperName.contains(QLatin1String(pattern)))
            return true;
    }
    return false;
}

bool IsBootloaderArrival(const QString& upperName)
{
    return NameContainsAny(upperName, kBootloaderArrivalPatterns);
}

bool IsCh375Arrival(const QString& upperName)
{
    return NameContainsAny(upperName, kCh375ArrivalPatterns);
}

} // namespace

// Holds references only, so every collaborator must outlive the discovery object.
DeviceDiscovery::DeviceDiscovery(DeviceLink& link, DeviceTypeStore& deviceType, DeviceViews& views,
                                 UiDispatcher& dispatcher, TaskQueue& tasks, DeviceState& state)
    : m_link(link), m_deviceType(deviceType), m_views(views), m_dispatcher(dispatcher), m_tasks(tasks),
      m_state(state)
{
}

// Sends a view call to run through the dispatcher. It captures a pointer to the views rather than
// to this object, so the posted call needs only the views to stay alive.
void DeviceDiscovery::Post(std::function<void(DeviceViews&)> call)
{
    DeviceViews* views = &m_views;
    m_dispatcher.Post([views, call = std::move(call)] { call(*views); });
}

// Must be called with m_mutex held. Picks the first selector row with the model id; when no row
// matches, the selection becomes -1 (nothing selected) rather than keeping the old index.
void DeviceDiscovery::SelectModelLocked(int modelId)
{
    m_selectedIndex = -1;
    for (std::size_t i = 0; i < m_selectorList.size(); ++i) {
        if (m_selectorList[i].modelId == modelId) {
            m_selectedIndex = static_cast<int>(i);
            break;
        }
    }
}

// Also removes the link's model filters, so a scan after this matches no keyboard.
void DeviceDiscovery::ClearModelLists()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_selectorList.clear();
    m_hotplugList.clear();
    m_selectedIndex = -1;
    m_currentModel = 0;
    m_link.ClearModelFilters();
}

void DeviceDiscovery::BuildModelTable()
{
    // Names and ids are copied out under the lock, so the posted view call needs no access to the
    // lists.
    std::vector<QString> names;
    std::vector<int> ids;
    int selected = -1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_selectorList.clear();
        m_hotplugList.clear();
        m_link.ClearModelFilters();
        // Each table row gives three things in the same order: a selector row holding only name,
        // id and key; a hot-plug row holding the full record with no name and a cleared connected
        // flag; and a link filter that accepts any product string. Index i therefore names the
        // same model in both lists.
        for (const ModelRecord& row : ModelTable()) {
            ModelRecord selectorRow;
            selectorRow.displayName = row.displayName;
            selectorRow.modelId = row.modelId;
            selectorRow.modelKey = row.modelKey;
            m_selectorList.push_back(selectorRow);

            ModelRecord hotplugRow = row;
            hotplugRow.displayName.clear();
            hotplugRow.connected = 0;
            m_hotplugList.push_back(hotplugRow);

            m_link.AddModelFilter(row.vendorId, row.productId, QString(), row.modelId, row.connectionKind);
            names.push_back(row.displayName);
            ids.push_back(row.modelId);
        }
        const int stored = m_deviceType.ReadDeviceType();
        // A stored id below kFirstModelId falls back to the default model. A stored id that no row
        // carries leaves the selection at -1, and the view is then given -1.
        SelectModelLocked(stored < kFirstModelId ? kDefaultModelId : stored);
        m_rememberedSelectorIndex = m_selectedIndex;
        selected = m_selectedIndex;
    }
    Post([names, ids, selected](DeviceViews& v) { v.FillModelSelector(names, ids, selected); });
}

void DeviceDiscovery::RefreshDevices()
{
    // Cleared first, and set again only when the hot-plug check below finds an available keyboard.
    m_state.keyboardConnected = false;

    // The cached handle is dropped before CloseAll and Scan free the entries it points into. The
    // link is then marked open, the state that CloseAll and FirmwareVersionText test.
    m_link.ClearCurrentHandle();
    m_link.CloseAll();
    m_link.Scan();
    m_link.SetOpen(true);

    const int preferred = m_deviceType.ReadDeviceType();
    // Model 0 lifts the model filter of ListDevices, so every scanned entry is listed. The handle
    // cache is cleared again because it belonged to the old model.
    m_link.SetCurrentModel(0);
    m_link.ClearCurrentHandle();
    std::vector<DeviceEntry> entries;
    m_link.ListDevices(entries);

    bool preferredFound = false;
    // The first entry of the stored model makes that model current; its product string, when it
    // has one, becomes the shown keyboard name.
    for (const DeviceEntry& entry : entries) {
        if (entry.modelId == preferred) {
            if (!entry.productName.isEmpty()) {
                Post([name = entry.productName](DeviceViews& v) { v.SetKeyboardName(name); });
            }
            m_link.SetCurrentModel(preferred);
            m_link.ClearCurrentHandle();
            preferredFound = true;
            break;
        }
    }

    int selectedModel = 0;
    bool anyConnected = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // When the stored model is not among the scanned keyboards, the first keyboard's model is
        // selected. Example: stored model 5 with only model 7 entries present moves the selection
        // to model 7's row, and 7 is written back as the device type further down.
        if (!preferredFound && !entries.empty()) {
            SelectModelLocked(entries.front().modelId);
        }
        // Each model's connected flag is worked out again from the new entries. FindDevice returns
        // an entry's available value or -1, so a row is marked connected when any USB entry with
        // its vendor and product exists.
        for (ModelRecord& row : m_hotplugList) {
            const int found = m_link.FindDevice(row.vendorId, row.productId, QString(), kConnectionUsb);
            row.connected = found >= 0 ? 1 : 0;
            anyConnected = anyConnected || found > 0;
        }
        if (m_selectedIndex >= 0) {
            selectedModel = m_selectorList[static_cast<std::size_t>(m_selectedIndex)].modelId;
        }
    }
    // Views are told outside the lock: a dispatcher may run the call at once.
    if (!preferredFound && !entries.empty()) {
        const DeviceEntry& first = entries.front();
        Post([model = first.modelId](DeviceViews& v) { v.SelectModel(model); });
        if (!first.productName.isEmpty()) {
            Post([name = first.productName](DeviceViews& v) { v.SetKeyboardName(name); });
        }
    }
    if (anyConnected) {
        m_state.keyboardConnected = true;
    }
    // With no item selected (a stored id that names no model, and no keyboard) the stored
    // value is kept rather than overwritten with nothing.
    if (selectedModel != 0) {
        m_deviceType.WriteDeviceType(selectedModel);
    }
    // Follows the unfiltered list; UpdateDeviceViews branches on it.
    m_state.devicePresent = !entries.empty();
}

void DeviceDiscovery::UpdateDeviceViews()
{
    // Tool windows close on every update, whether a keyboard is present or not.
    Post([](DeviceViews& v) { v.CloseToolWindows(); });

    if (m_state.devicePresent) {
        // Stays default-constructed with model id 0 when nothing is selected; that 0 is then
        // passed to the link and written to the device-type store.
        ModelRecord model;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_selectedIndex >= 0) {
                model = m_selectorList[static_cast<std::size_t>(m_selectedIndex)];
            }
            m_currentModel = model.modelId;
            m_rememberedSelectorIndex = m_selectedIndex;
        }
        m_link.SetCurrentModel(model.modelId);
        m_link.ClearCurrentHandle();
        m_deviceType.WriteDeviceType(model.modelId);
        // Both the shown model name and the layout hook take the record that FindModel returns.
        // Without a record, neither is updated.
        if (const ModelRecord* row = FindModel(model.modelId)) {
            Post([name = row->displayName](DeviceViews& v) { v.SetModelName(name); });
            if (m_hooks.loadLayout) {
                m_hooks.loadLayout(*row);
            }
        }
        // The link reports kind 0 before 2 before 1 for the current model, or -1 when it has no
        // entry. Only kinds other than 1 and 2 count as a found keyboard and queue a full sync.
        const int kind = m_link.CurrentConnectionKind();
        m_state.connectionKind = kind;
        if (kind != 1 && kind != 2) {
            m_state.keyboardConnected = true;
            Post([](DeviceViews& v) { v.SetStatusText(kStatusTextKeyboardFound); });
            m_tasks.QueueTask(DeviceTask::FullSync);
        }
        // The path for a present device ends here; the code below runs only when no keyboard is
        // present.
        return;
    }

    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_currentModel = 0;
    }
    Post([](DeviceViews& v) { v.ShowHomeView(); });
    // -1 is the same value CurrentConnectionKind reports when no entry exists.
    m_state.connectionKind = -1;
    if (m_hooks.noKeyboardLeft) {
        m_hooks.noKeyboardLeft();
    }
    Post([](DeviceViews& v) { v.SetStatusText(kStatusTextNoKeyboard); });
    // The access-denied view is shown only when the last scan was refused a keyboard and opened
    // none.
    if (m_link.LastScanAccessDenied()) {
        Post([](DeviceViews& v) { v.ShowAccessDenied(); });
    }
}

int DeviceDiscovery::OnDeviceChange(const HotplugEvent& event)
{
    // Upper-cased once, so every pattern test below ignores case.
    const QString name = event.interfaceName.toUpper();
    if (event.change == DeviceChange::Arrival) {
        // Either ID in the name counts as a CH375 arrival. For it, the rest of the arrival
        // handling, including the model match, is skipped.
        if (IsCh375Arrival(name)) {
            // Reported when its device really opens, as at start-up.
            for (const HidInterfaceInfo& device : m_link.Transport().EnumerateWchDevices()) {
                if (m_link.Transport().OpenFixedSize(device.path).handle) {
                    Post([](DeviceViews& v) { v.OnBootloaderFound(kBootloaderFoundCh375, 0); });
                    break;
                }
            }
            return 0;
        }
        // Products are tried in the order of kHidBootloaderProducts, so "which" is 1 or 2 as the
        // header defines. The handle only probes the device and is closed before the view is told.
        // Unlike the CH375 case, the model match below still runs.
        if (IsBootloaderArrival(name)) {
            for (int which = 1; which <= 2; ++which) {
                auto probe = m_link.OpenByUsage(kKeyboardVendorId, kHidBootloaderProducts[which - 1],
                                                kBootloaderUsagePage, kBootloaderUsage);
                if (probe) {
                    probe.reset();
                    Post([which](DeviceViews& v) { v.OnBootloaderFound(kBootloaderFoundHid, which); });
                    break;
                }
            }
        }
        // Works on a copy, so the lock is not held while a device is opened. The first row whose
        // interface pattern appears in the name decides, and later rows are not tried.
        std::vector<ModelRecord> rows = HotplugList();
        for (const ModelRecord& row : rows) {
            if (!name.contains(row.interfacePattern)) {
                continue;
            }
            // The handle only tests the two report sizes and is released when the loop body ends.
            HidOpenResult opened = m_link.Transport().Open(event.path);
            if (opened.handle && opened.handle->InputReportLength() == kFullSizeReport &&
                opened.handle->OutputReportLength() == kFullSizeReport) {
                m_tasks.QueueTask(DeviceTask::KeyboardArrived);
            } else if (opened.error == HidOpenError::AccessDenied) {
                // A keyboard the user may not open would otherwise look like no keyboard.
                Post([](DeviceViews& v) { v.ShowAccessDenied(); });
            }
            break;
        }
        return 0;
    }

    // Only the first connected row whose pattern matches is cleared, so one removal notice queues
    // at most one KeyboardRemoved task; a row that is already cleared queues nothing.
    if (event.change == DeviceChange::RemovalComplete) {
        bool removed = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (ModelRecord& row : m_hotplugList) {
                if (row.connected != 0 && name.contains(row.interfacePattern)) {
                    row.connected = 0;
                    removed = true;
                    break;
                }
            }
        }
        if (removed) {
            m_tasks.QueueTask(DeviceTask::KeyboardRemoved);
        }
    }
    return 0;
}

int DeviceDiscovery::SelectedModelId() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // 0 when nothing is selected.
    return m_selectedIndex >= 0 ? m_selectorList[static_cast<std::size_t>(m_selectedIndex)].modelId : 0;
}

int DeviceDiscovery::SelectedIndex() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_selectedIndex;
}

int DeviceDiscovery::CurrentModel() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_currentModel;
}

// Returns copies, so callers can keep using them after the lock is released while the worker
// changes the lists.
std::vector<ModelRecord> DeviceDiscovery::SelectorList() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_selectorList;
}

std::vector<ModelRecord> DeviceDiscovery::HotplugList() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hotplugList;
}

} // namespace kx
