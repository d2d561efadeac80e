// DeviceLink: entries, model filters, the scan, the current keyboard and the bootloader handles.
#include "device/device_link.h"

#include "device/clock.h"
#include "device/hid_transport.h"

namespace kx {

namespace {

// Only the keyboards' vendor interface carries full-size reports.
constexpr int kMinReportLength = 65;

// The same numbers as the HID bootloader constants in bootloader_probe.h, used here by
// FindHidBootloader.
constexpr std::uint16_t kKeyboardVendor = 0x3F4C;
constexpr std::uint16_t kHidBootloaderProducts[] = {0x6F36, 0x6F23};
constexpr std::uint16_t kBootloaderUsagePage = 0xFF00;
constexpr std::uint16_t kBootloaderUsage = 1;
// BootloaderTransfer waits this long before it retries a failed write once.
constexpr int kBootloaderRetryWaitMs = 2;
constexpr int kBootloaderReadTimeoutMs = 100;

} // namespace

DeviceLink::DeviceLink(HidTransport& transport, Clock& clock) : m_transport(transport), m_clock(clock)
{
}

DeviceLink::~DeviceLink()
{
    // The handle cache is cleared before the entries that own its target are destroyed.
    m_currentHandle = nullptr;
    m_entries.clear();
    m_bootloaderHandle.reset();
    ForgetInstance(this);
}

void DeviceLink::AddModelFilter(int vendorId, int productId, const QString& productName, int modelId,
                                int connectionKind)
{
    // Filters keep their insertion order and MatchFilter returns the first that fits, so of two
    // filters for the same vendor and product, the earlier one wins.
    m_modelFilters.push_back(ModelFilter{vendorId, productId, productName, modelId, connectionKind});
}

void DeviceLink::CloseAll()
{
    // Runs only while the link is marked open (1); a second call does nothing.
    if (m_isOpen != 1) {
        return;
    }
    m_isOpen = 0;
    // The cached handle belongs to an entry freed here; keeping it would leave it dangling.
    m_currentHandle = nullptr;
    m_entries.clear();
}

const ModelFilter* DeviceLink::MatchFilter(std::uint16_t vendorId, std::uint16_t productId,
                                           const QString& productString) const
{
    for (const ModelFilter& filter : m_modelFilters) {
        if (filter.vendorId == vendorId && filter.productId == productId &&
            (filter.productName.isEmpty() || filter.productName == productString)) {
            return &filter;
        }
    }
    return nullptr;
}

void DeviceLink::Scan()
{
    // Set by any matching interface the system refuses, and cleared again at the end if any
    // keyboard was opened.
    m_lastScanAccessDenied = false;
    // A scan replaces the list: handles of the old entries must not leak when a caller scans
    // without closing first.
    m_currentHandle = nullptr;
    m_entries.clear();
    // Only interfaces that pass a model filter are opened. Of those, interfaces whose input or
    // output reports are under 65 bytes are dropped, and their handles close when the loop moves
    // on.
    for (const HidInterfaceInfo& info : m_transport.Enumerate()) {
        const ModelFilter* filter = MatchFilter(info.vendorId, info.productId, info.productString);
        if (filter == nullptr) {
            continue;
        }
        HidOpenResult opened = m_transport.Open(info.path);
        if (!opened.handle) {
            if (opened.error == HidOpenError::AccessDenied) {
                m_lastScanAccessDenied = true;
            }
            continue;
        }
        if (opened.handle->OutputReportLength() < kMinReportLength ||
            opened.handle->InputReportLength() < kMinReportLength) {
            continue;
        }
        // The keyboard expects the version query on a freshly opened interface.
        const QString versionText = ReadVersionText(opened.handle.get());

        OwnedEntry owned;
        // The index is the entry's position in the new list.
        owned.entry.index = static_cast<int>(m_entries.size());
        owned.entry.vendorId = info.vendorId;
        owned.entry.productId = info.productId;
        owned.entry.path = info.path;
        owned.entry.productName = info.productString;
        // This raw pointer stays valid while the owning unique_ptr stays in m_entries.
        owned.entry.handle = opened.handle.get();
        owned.entry.releaseNumber = info.releaseNumber;
        owned.entry.versionText = versionText;
        owned.entry.modelId = filter->modelId;
        owned.entry.connectionKind = kConnectionUsb;
        owned.entry.available = 1;
        owned.handle = std::move(opened.handle);
        m_entries.push_back(std::move(owned));
    }
    // A scan that found an accessible keyboard has nothing to explain to the user.
    if (!m_entries.empty()) {
        m_lastScanAccessDenied = false;
    }
}

bool DeviceLink::ListDevices(std::vector<DeviceEntry>& list) const
{
    // With no entries, returns false and leaves the list untouched. Otherwise it replaces the list
    // with the entries of the current model, or with all entries when the model is 0.
    if (m_entries.empty()) {
        return false;
    }
    list.clear();
    for (const OwnedEntry& owned : m_entries) {
        if (m_currentModel == 0 || owned.entry.modelId == m_currentModel) {
            list.push_back(owned.entry);
        }
    }
    return true;
}

int DeviceLink::CurrentConnectionKind() const
{
    // Prefers kind 0, then 2, then 1; returns -1 when the current model has no entry.
    for (int kind : {0, 2, 1}) {
        for (const OwnedEntry& owned : m_entries) {
            if (owned.entry.modelId == m_currentModel && owned.entry.connectionKind == kind) {
                return kind;
            }
        }
    }
    return -1;
}

int DeviceLink::FindDevice(int vendorId, int productId, const QString& productName, int connectionKind) const
{
    // Returns the first match's available value (1 for every scanned entry), or -1 when nothing
    // matches. An empty product name matches any product.
    for (const OwnedEntry& owned : m_entries) {
        const DeviceEntry& e = owned.entry;
        if (e.vendorId == vendorId && e.productId == productId && e.connectionKind == connectionKind &&
            (productName.isEmpty() || e.productName == productName)) {
            return e.available;
        }
    }
    return -1;
}

HidHandle* DeviceLink::CurrentHandle()
{
    // The first lookup after the cache is cleared takes the first entry of the current model in
    // kind order 0, 1, 2, and keeps its handle until the cache is cleared again.
    if (m_currentHandle != nullptr) {
        return m_currentHandle;
    }
    for (int kind : {0, 1, 2}) {
        for (const OwnedEntry& owned : m_entries) {
            if (owned.entry.modelId == m_currentModel && owned.entry.connectionKind == kind) {
                m_currentHandle = owned.handle.get();
                return m_currentHandle;
            }
        }
    }
    return nullptr;
}

int DeviceLink::CurrentReleaseNumber() const
{
    // Matches by handle pointer, so it finds a release number only after a current handle has been
    // cached; it returns 0 otherwise.
    if (m_currentHandle == nullptr) {
        return 0;
    }
    for (const OwnedEntry& owned : m_entries) {
        if (owned.handle.get() == m_currentHandle) {
            return owned.entry.releaseNumber;
        }
    }
    return 0;
}

std::unique_ptr<HidHandle> DeviceLink::FindHidBootloader(std::uint16_t& vendorId, std::uint16_t& productId)
{
    // Takes the first interface that opens from the keyboard vendor with either bootloader
    // product, on the vendor usage page with usage 1. Its ids are returned through the out
    // parameters, which stay unchanged when nothing opens.
    for (const HidInterfaceInfo& info : m_transport.Enumerate()) {
        if (info.vendorId != kKeyboardVendor) {
            continue;
        }
        bool bootloaderProduct = false;
        for (std::uint16_t product : kHidBootloaderProducts) {
            bootloaderProduct = bootloaderProduct || info.productId == product;
        }
        if (!bootloaderProduct || info.usagePage != kBootloaderUsagePage || info.usage != kBootloaderUsage) {
            continue;
        }
        HidOpenResult opened = m_transport.Open(info.path);
        if (opened.handle) {
            vendorId = info.vendorId;
            productId = info.productId;
            return std::move(opened.handle);
        }
    }
    return nullptr;
}

std::unique_ptr<HidHandle> DeviceLink::OpenByUsage(std::uint16_t vendorId, std::uint16_t productId,
                                                   std::uint16_t usagePage, std::uint16_t usage)
{
    // Unlike FindHidBootloader, this matches one exact product. An interface that fails to open is
    // skipped and the search goes on.
    for (const HidInterfaceInfo& info : m_transport.Enumerate()) {
        if (info.vendorId == vendorId && info.productId == productId && info.usagePage == usagePage &&
            info.usage == usage) {
            HidOpenResult opened = m_transport.Open(info.path);
            if (opened.handle) {
                return std::move(opened.handle);
            }
        }
    }
    return nullptr;
}

std::unique_ptr<HidHandle> DeviceLink::FindWchDevice()
{
    // Returns the first device from the WCH enumeration that the fixed-size open accepts.
    for (const HidInterfaceInfo& info : m_transport.EnumerateWchDevices()) {
        HidOpenResult opened = m_transport.OpenFixedSize(info.path);
        if (opened.handle) {
            return std::move(opened.handle);
        }
    }
    return nullptr;
}

void DeviceLink::SetBootloaderHandle(std::unique_ptr<HidHandle> handle)
{
    // Replacing the handle destroys any previous one held here.
    m_bootloaderHandle = std::move(handle);
}

void DeviceLink::CloseBootloader()
{
    m_bootloaderHandle.reset();
}

bool DeviceLink::BootloaderTransfer(std::span<std::uint8_t> buffer)
{
    // The buffer must hold a full transfer; the reply overwrites the request in the same buffer.
    if (!m_bootloaderHandle || buffer.size() < kBootloaderTransferSize) {
        return false;
    }
    // A failed write is retried once after 2 ms; a second failure ends the transfer without a
    // read.
    if (m_bootloaderHandle->Write(buffer.data(), kBootloaderTransferSize) <= 0) {
        m_clock.SleepMs(kBootloaderRetryWaitMs);
        if (m_bootloaderHandle->Write(buffer.data(), kBootloaderTransferSize) <= 0) {
            return false;
        }
    }
    // Success requires a positive read within 100 ms; any result of 0 or less counts as failure.
    return m_bootloaderHandle->ReadTimeout(buffer.data(), kBootloaderTransferSize, kBootloaderReadTimeoutMs) >
           0;
}

} // namespace kx
