// The HID access seen by the device layer: enumeration, open, report I/O and close. The
// program uses hidapi; tests and --simulate use the simulated keyboards behind the same
// interface.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kx {

// One enumerated HID interface (what hidapi's enumeration record gives).
struct HidInterfaceInfo
{
    std::string path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t releaseNumber = 0;
    QString productString;
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    int interfaceNumber = -1; // from "&mi_" in the path (or the bus), -1 when unknown
};

// An opened interface. Closed when destroyed.
class HidHandle
{
public:
    virtual ~HidHandle() = default;
    // Writes one output report (report id first); shorter data are padded with zero bytes to
    // the output-report length. Returns the number of bytes written, or -1.
    virtual int Write(const std::uint8_t* data, std::size_t length) = 0;
    // Reads one input report into data with the leading report id 0 removed, at most length
    // bytes. Returns the number of bytes, 0 on time-out, -1 on error. A negative time-out
    // waits without limit.
    virtual int ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) = 0;
    // A descriptor that becomes readable when an input report arrives, for a thread that has
    // nothing to do until one does (poll it; it never yields the report itself); -1 when the
    // handle has none. DrainInputSignal makes it quiet again after it woke the thread.
    virtual int InputSignalFd() const { return -1; }
    virtual void DrainInputSignal() {}
    // Report lengths in bytes including the report id (65 for the keyboards' vendor interface).
    virtual int InputReportLength() const = 0;
    virtual int OutputReportLength() const = 0;
};

// Why an open failed, so the program can tell a user who lacks access rights what to do.
enum class HidOpenError
{
    None,
    NotFound,
    AccessDenied,
    Other,
};

struct HidOpenResult
{
    std::unique_ptr<HidHandle> handle;
    HidOpenError error = HidOpenError::None;
};

class HidTransport
{
public:
    virtual ~HidTransport() = default;
    // Every HID interface present, in system order.
    virtual std::vector<HidInterfaceInfo> Enumerate() = 0;
    // Opens an interface read/write and learns its report lengths.
    virtual HidOpenResult Open(const std::string& path) = 0;
    // Opens without asking the device for its capabilities: 65-byte reports are assumed.
    // Used only for the CH375-type bootloader.
    virtual HidOpenResult OpenFixedSize(const std::string& path) = 0;
    // The present devices of the CH375-type bootloader class (vendor 0x4348, product 0x55E0).
    virtual std::vector<HidInterfaceInfo> EnumerateWchDevices() = 0;
};

} // namespace kx
