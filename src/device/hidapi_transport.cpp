// hidapi on hidraw: enumeration, open with the report lengths read from the report descriptor,
// padded writes, reads with time-out.
#include "device/hidapi_transport.h"

#include "device/report_descriptor.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <hidapi.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace kx {

// Defined here without extern, but the header's extern declaration gives this const its external
// linkage, so other files can refer to it.
const char* const kHidAccessHelp =
    "A Kelvaronix keyboard is connected, but this user may not open it.\n"
    "To allow it, copy the file 70-kelvaronix.rules from the program's \"udev\" folder to "
    "/etc/udev/rules.d/, then run\n"
    "    sudo udevadm control --reload-rules && sudo udevadm trigger\n"
    "and plug the keyboard in again.";

namespace {

// The input and output lengths a fixed-size open assumes. A normal open also starts from them, and
// the report descriptor then overwrites them.
constexpr int kFixedReportLength = 65;
// hidraw's largest report.
constexpr std::size_t kLongestReport = 4096;

// The report descriptor of an opened hidraw node; hidapi 0.13 does not hand it out itself.
bool ReadReportLengths(const std::string& path, ReportLengths& lengths)
{
    // A separate read-only descriptor on the same node, because the hidapi handle does not expose
    // its own. O_NONBLOCK keeps the open from waiting, and the descriptor is closed again on every
    // path.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    int size = 0;
    hidraw_report_descriptor descriptor{};
    // The size must fit the descriptor's value buffer, which holds HID_MAX_DESCRIPTOR_SIZE bytes.
    // A failed ioctl or a size of zero or less skips the second ioctl and makes the function
    // return false.
    bool ok = ::ioctl(fd, HIDIOCGRDESCSIZE, &size) >= 0 && size > 0 && size <= HID_MAX_DESCRIPTOR_SIZE;
    if (ok) {
        descriptor.size = static_cast<__u32>(size);
        ok = ::ioctl(fd, HIDIOCGRDESC, &descriptor) >= 0;
    }
    ::close(fd);
    // The lengths are parsed only when both ioctls succeeded. A false result here makes OpenPath
    // close the device and report HidOpenError::Other.
    return ok && ParseReportLengths(descriptor.value, descriptor.size, lengths);
}

class HidapiHandle final : public HidHandle
{
public:
    // signalFd: a second descriptor on the same hidraw node (-1: none). hidraw gives every open
    // descriptor its own copy of each input report, so it tells of a report without taking it
    // from hidapi's.
    HidapiHandle(hid_device* device, int inputLength, int outputLength, int signalFd)
        : m_device(device), m_inputLength(inputLength), m_outputLength(outputLength), m_signalFd(signalFd)
    {
    }
    // The handle owns both the hidapi device and the signal descriptor, so destroying it closes
    // both.
    ~HidapiHandle() override
    {
        hid_close(m_device);
        if (m_signalFd >= 0)
            ::close(m_signalFd);
    }

    int Write(const std::uint8_t* data, std::size_t length) override
    {
        // For example, with an output length of 65, a 3-byte write sends 65 bytes, of which bytes
        // 3 to 64 are zero. Data longer than the report length is sent whole, not cut.
        const std::size_t reportLength =
            std::max<std::size_t>(length, static_cast<std::size_t>(m_outputLength));
        std::vector<unsigned char> report(reportLength, 0);
        std::copy_n(data, length, report.begin());
        return hid_write(m_device, report.data(), report.size());
    }

    // Every negative time-out becomes -1, which hid_read_timeout treats as a wait without limit.
    int ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) override
    {
        // hidraw hands reports of an interface without report ids over without a leading id.
        return hid_read_timeout(m_device, data, length, timeoutMs < 0 ? -1 : timeoutMs);
    }

    int InputSignalFd() const override { return m_signalFd; }
    void DrainInputSignal() override
    {
        // The copies are read and thrown away (the descriptor does not block).
        std::array<std::uint8_t, kLongestReport> copy{};
        // The loop ends once read returns 0 or -1, which happens as soon as the non-blocking
        // descriptor is empty. The buffer holds hidraw's largest report, so each read consumes one
        // whole copy.
        while (m_signalFd >= 0 && ::read(m_signalFd, copy.data(), copy.size()) > 0) {
        }
    }

    int InputReportLength() const override { return m_inputLength; }
    int OutputReportLength() const override { return m_outputLength; }

private:
    hid_device* m_device;
    int m_inputLength;
    int m_outputLength;
    int m_signalFd;
};

// errno values that mean missing rights give AccessDenied, and those that mean a missing node give
// NotFound. Anything else, including 0, gives Other.
HidOpenError ErrorOf(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return HidOpenError::AccessDenied;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return HidOpenError::NotFound;
    default:
        return HidOpenError::Other;
    }
}

} // namespace

HidapiTransport::HidapiTransport()
{
    EnsureInitialised();
}

HidapiTransport::~HidapiTransport()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_initialised) {
        hid_exit();
    }
}

// A function-local static, so it is built on first use and destroyed at exit, where its destructor
// calls hid_exit if hidapi was initialised.
HidapiTransport& HidapiTransport::Instance()
{
    static HidapiTransport transport;
    return transport;
}

bool HidapiTransport::EnsureInitialised()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_initialised) {
        // hid_init is tried again on each call until it returns 0. The mutex keeps concurrent
        // callers from initialising twice.
        m_initialised = hid_init() == 0;
    }
    return m_initialised;
}

std::vector<HidInterfaceInfo> HidapiTransport::Enumerate()
{
    std::vector<HidInterfaceInfo> list;
    if (!EnsureInitialised()) {
        return list;
    }
    // Vendor and product 0 ask hidapi for every HID device.
    hid_device_info* all = hid_enumerate(0, 0);
    for (hid_device_info* d = all; d != nullptr; d = d->next) {
        HidInterfaceInfo info;
        // A null path becomes an empty string, so the copy never dereferences null.
        info.path = d->path != nullptr ? d->path : "";
        info.vendorId = d->vendor_id;
        info.productId = d->product_id;
        info.releaseNumber = d->release_number;
        if (d->product_string != nullptr) {
            info.productString = QString::fromWCharArray(d->product_string);
        }
        info.usagePage = d->usage_page;
        info.usage = d->usage;
        info.interfaceNumber = d->interface_number;
        list.push_back(std::move(info));
    }
    // The strings were copied out above, so the list can be freed now.
    hid_free_enumeration(all);
    return list;
}

HidOpenResult HidapiTransport::OpenPath(const std::string& path, bool fixedSize)
{
    HidOpenResult result;
    if (!EnsureInitialised()) {
        result.error = HidOpenError::Other;
        return result;
    }
    // errno is cleared so that a value left over from an earlier call is not taken as the cause of
    // this failure.
    errno = 0;
    hid_device* device = hid_open_path(path.c_str());
    if (device == nullptr) {
        int error = errno;
        // hidapi may have overwritten errno while cleaning up; ask the node itself.
        if (error == 0 && ::access(path.c_str(), R_OK | W_OK) != 0) {
            error = errno;
        }
        result.error = ErrorOf(error);
        return result;
    }
    // A fixed-size open keeps these values. A normal open replaces them with the lengths parsed
    // from the descriptor.
    ReportLengths lengths{kFixedReportLength, kFixedReportLength, kFixedReportLength};
    if (!fixedSize && !ReadReportLengths(path, lengths)) {
        // No handle owns the device yet, so it must be closed here.
        hid_close(device);
        result.error = HidOpenError::Other;
        return result;
    }
    // If this open fails, signalFd is -1 and the handle is still made, but then it has no input
    // signal.
    const int signalFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    result.handle = std::make_unique<HidapiHandle>(device, lengths.input, lengths.output, signalFd);
    return result;
}

HidOpenResult HidapiTransport::Open(const std::string& path)
{
    return OpenPath(path, false);
}

HidOpenResult HidapiTransport::OpenFixedSize(const std::string& path)
{
    // Paths with the "usb:" prefix go to the libusb layer, while every other path gets a
    // fixed-size hidapi open.
    if (LibusbWchDevices::IsWchPath(path))
        return m_wch.Open(path);
    return OpenPath(path, true);
}

std::vector<HidInterfaceInfo> HidapiTransport::EnumerateWchDevices()
{
    return m_wch.Enumerate();
}

} // namespace kx
