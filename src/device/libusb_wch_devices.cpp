// The CH375 bootloader through libusb.
#include "device/libusb_wch_devices.h"

#include <libusb.h>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace kx {

namespace {

// The bootloader's identifiers. IsWch accepts a device that matches either one of them.
constexpr std::uint16_t kWchVendor = 0x4348;
constexpr std::uint16_t kWchProduct = 0x55E0;
constexpr char kPathPrefix[] = "usb:";
// The bootloader's transfers are fixed 65-byte buffers at most.
constexpr int kReportLength = 65;

// For example, bus 1 and address 5 give "usb:1:5". Open finds a device by rebuilding this string
// for each listed device and comparing.
std::string PathOf(libusb_device* device)
{
    char path[32];
    std::snprintf(path, sizeof path, "%s%u:%u", kPathPrefix, unsigned{libusb_get_bus_number(device)},
                  unsigned{libusb_get_device_address(device)});
    return path;
}

bool IsWch(const libusb_device_descriptor& descriptor)
{
    return descriptor.idVendor == kWchVendor || descriptor.idProduct == kWchProduct;
}

// The first interface's bulk endpoints; false unless it has one each way.
bool FindBulkEndpoints(libusb_device* device, unsigned char& out, unsigned char& in)
{
    // Once it has been obtained, the configuration descriptor is freed on every path below.
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) != 0 || config == nullptr)
        return false;
    // Zero marks a direction as not found yet. Address 0 is the control endpoint and never bulk.
    out = 0;
    in = 0;
    if (config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0) {
        const libusb_interface_descriptor& setting = config->interface[0].altsetting[0];
        for (int i = 0; i < setting.bNumEndpoints; ++i) {
            const libusb_endpoint_descriptor& endpoint = setting.endpoint[i];
            if ((endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK)
                continue;
            // The direction bit picks the slot, and only the first bulk endpoint in each direction
            // is kept.
            unsigned char& slot = (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_IN) != 0 ? in : out;
            if (slot == 0)
                slot = endpoint.bEndpointAddress;
        }
    }
    libusb_free_config_descriptor(config);
    return out != 0 && in != 0;
}

class WchHandle final : public HidHandle
{
public:
    WchHandle(libusb_device_handle* handle, unsigned char out, unsigned char in)
        : m_handle(handle), m_out(out), m_in(in)
    {
    }
    // Releases interface 0, which Open claimed, before closing the handle.
    ~WchHandle() override
    {
        libusb_release_interface(m_handle, 0);
        libusb_close(m_handle);
    }
    WchHandle(const WchHandle&) = delete;
    WchHandle& operator=(const WchHandle&) = delete;

    // No report id on this device: the bytes go out as they are.
    int Write(const std::uint8_t* data, std::size_t length) override
    {
        // libusb takes the length as an int, so longer buffers are refused.
        if (data == nullptr || length > INT_MAX)
            return -1;
        int sent = 0;
        // libusb's buffer parameter is not const, but an OUT transfer only reads from it.
        const int result = libusb_bulk_transfer(m_handle, m_out, const_cast<unsigned char*>(data),
                                                static_cast<int>(length), &sent, kWriteTimeoutMs);
        // Returns the bytes actually sent, which may be fewer than length.
        return result == 0 ? sent : -1;
    }
    int ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) override
    {
        if (data == nullptr || length > INT_MAX)
            return -1;
        int received = 0;
        // libusb waits without limit for 0.
        const unsigned int timeout = timeoutMs < 0 ? 0U : static_cast<unsigned int>(std::max(timeoutMs, 1));
        const int result = libusb_bulk_transfer(m_handle, m_in, data, static_cast<int>(length), &received, timeout);
        // A time-out maps to 0, as the HidHandle contract asks.
        if (result == LIBUSB_ERROR_TIMEOUT)
            return 0;
        return result == 0 ? received : -1;
    }
    int InputReportLength() const override { return kReportLength; }
    int OutputReportLength() const override { return kReportLength; }

private:
    static constexpr unsigned int kWriteTimeoutMs = 1000;
    libusb_device_handle* m_handle;
    unsigned char m_out;
    unsigned char m_in;
};

} // namespace

// libusb_exit runs only if libusb_init produced a context.
LibusbWchDevices::~LibusbWchDevices()
{
    if (m_context != nullptr)
        libusb_exit(m_context);
}

bool LibusbWchDevices::IsWchPath(const std::string& path)
{
    return path.rfind(kPathPrefix, 0) == 0;
}

// After one failed libusb_init, m_failed stops any further attempt. Callers hold m_mutex.
bool LibusbWchDevices::EnsureContext()
{
    if (m_context == nullptr && !m_failed)
        m_failed = libusb_init(&m_context) != 0;
    return m_context != nullptr;
}

std::vector<HidInterfaceInfo> LibusbWchDevices::Enumerate()
{
    std::lock_guard lock(m_mutex);
    std::vector<HidInterfaceInfo> found;
    if (!EnsureContext())
        return found;
    libusb_device** list = nullptr;
    // A negative count, which is an error, skips the loop.
    const ssize_t count = libusb_get_device_list(m_context, &list);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(list[i], &descriptor) != 0 || !IsWch(descriptor))
            continue;
        HidInterfaceInfo info;
        info.path = PathOf(list[i]);
        info.vendorId = descriptor.idVendor;
        info.productId = descriptor.idProduct;
        info.releaseNumber = descriptor.bcdDevice;
        found.push_back(std::move(info));
    }
    if (list != nullptr)
        libusb_free_device_list(list, 1);
    return found;
}

HidOpenResult LibusbWchDevices::Open(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    HidOpenResult result;
    // NotFound stays as the result when no listed device has this path.
    result.error = HidOpenError::NotFound;
    if (!EnsureContext())
        return result;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(m_context, &list);
    for (ssize_t i = 0; i < count; ++i) {
        if (PathOf(list[i]) != path)
            continue;
        unsigned char out = 0;
        unsigned char in = 0;
        libusb_device_handle* handle = nullptr;
        if (!FindBulkEndpoints(list[i], out, in)) {
            result.error = HidOpenError::Other;
        } else if (const int opened = libusb_open(list[i], &handle); opened != 0) {
            // Denied access is reported as AccessDenied so the caller can tell the user about
            // access rights.
            result.error = opened == LIBUSB_ERROR_ACCESS ? HidOpenError::AccessDenied : HidOpenError::Other;
        } else {
            // A kernel driver bound to the interface is detached when the interface is claimed and
            // reattached when it is released.
            libusb_set_auto_detach_kernel_driver(handle, 1);
            if (libusb_claim_interface(handle, 0) == 0) {
                result.handle = std::make_unique<WchHandle>(handle, out, in);
                result.error = HidOpenError::None;
            } else {
                // The claim failed and no WchHandle owns the handle, so it is closed here.
                libusb_close(handle);
                result.error = HidOpenError::Other;
            }
        }
        // The search stops at the first device whose path matches, whatever the outcome of the
        // open.
        break;
    }
    if (list != nullptr)
        libusb_free_device_list(list, 1);
    return result;
}

} // namespace kx
