// Firmware images and the two bootloaders' flashing protocols.
#include "features/updates/firmware_flash.h"

#include "device/bootloader_probe.h"
#include "device/clock.h"
#include "device/device_link.h"
#include "device/hid_transport.h"
#include "device/model_table.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cstring>

namespace kx {

namespace {

// An image must be longer than this many bytes; LoadFirmwareImage refuses a file of 10 bytes or
// fewer.
constexpr std::size_t kImageMin = 10;

// HID bootloader commands: 1024-byte buffers, report id at 0.
constexpr std::uint8_t kProgram = 0x80;
constexpr std::uint8_t kErase = 0x81;
constexpr std::uint8_t kVerify = 0x82;
constexpr std::uint8_t kEnd = 0x83;
constexpr std::uint8_t kFinal = 0x84;
constexpr std::uint8_t kEraseSelector = 0x07;
constexpr std::uint8_t kEndSelector = 0x01;
// Byte positions in a HID command buffer: after the report id at 0 come the command, a length
// byte, a 4-byte little-endian offset at 3 to 6 and the data from 7, at most 32 bytes per chunk.
constexpr std::size_t kHidCommand = 1;
constexpr std::size_t kHidLength = 2;
constexpr std::size_t kHidOffset = 3;
constexpr std::size_t kHidData = 7;
constexpr std::size_t kHidChunk = 32;

// The restart command on the keyboard's command interface.
constexpr std::uint16_t kCommandUsagePage = 0x0001;
constexpr std::uint16_t kCommandUsage = 0x0000;
// Each pair is a buffer position and the value written there into an otherwise zeroed buffer to
// form the restart command.
constexpr std::size_t kRestartBytes[][2] = {{1, 0x5F}, {2, 0x06}, {5, 0x01}, {9, 0x51}};
constexpr int kRestartReadTimeoutMs = 100;
constexpr int kRestartWaitMs = 1000;

// CH375 bootloader commands: exact lengths, no report id.
constexpr std::uint8_t kCh375EraseSelector = 0x02;
// A CH375 command is a 4-byte header (command, length, 16-bit offset) followed by at most 60 data
// bytes, and each reply is 2 bytes that must both be 0.
constexpr std::size_t kCh375Header = 4;
constexpr std::size_t kCh375Chunk = 60;
constexpr std::size_t kCh375Reply = 2;

// Pairs a numeric model id with its keyboard and bootloader identities and its firmware folder
// key; BootloaderOfModel searches the rows by model id, ModelKeyOfBootloader by bootloader
// identity.
struct ModelRow
{
    int modelId;
    ModelBootloader ids;
};
constexpr std::array<ModelRow, 2> kModelBootloaders = {{
    {101, {{kKeyboardVendorId, 0x6E70}, {kKeyboardVendorId, 0x6F36}, "vx20_ultra"}},
    {102, {{kKeyboardVendorId, 0x6E20}, {kKeyboardVendorId, 0x6F23}, "vx20_core"}},
}};

// Little-endian, low byte first; bits above 16 are dropped, e.g. 0x12345 is written as 0x45, 0x23.
void Put16(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

// Four bytes little-endian through two Put16 calls, e.g. 0x1020 becomes 20 10 00 00.
void Put32(std::uint8_t* at, std::uint32_t value)
{
    Put16(at, value);
    Put16(at + 2, value >> 16);
}

// Calling an empty std::function would throw std::bad_function_call, so an unset callback is
// skipped.
void Report(const FlashProgress& progress, int percent)
{
    if (progress)
        progress(percent);
}

// One buffer carries the command out and the reply back, so its first bytes are checked only after
// the call.
bool HidCommand(DeviceLink& link, std::array<std::uint8_t, kBootloaderTransferSize>& buffer)
{
    // The reply's first two bytes after the report id must both be 0; BootloaderTransfer
    // reads it with the report id removed.
    return link.BootloaderTransfer(buffer) && buffer[0] == 0 && buffer[1] == 0;
}

// Programs or verifies the whole image in 32-byte chunks; before chunk k reports
// base + span * k / n.
bool HidChunks(DeviceLink& link, std::uint8_t command, const std::vector<std::uint8_t>& image,
               const FlashProgress& progress, int base, int span)
{
    // n counts only whole chunks, so a last partial chunk lets k reach n: 100 bytes give n = 3 and
    // four chunks, reporting base + 0, 15, 30 and 45 for span 45. Below 32 bytes n is 0 and
    // nothing is reported.
    const std::size_t n = image.size() / kHidChunk;
    for (std::size_t offset = 0, k = 0; offset < image.size(); offset += kHidChunk, ++k) {
        if (n > 0)
            Report(progress, base + static_cast<int>((static_cast<std::size_t>(span) * k) / n));
        const std::size_t length = std::min(kHidChunk, image.size() - offset);
        // A fresh zeroed buffer per chunk keeps the bytes after a short last chunk at zero instead
        // of left over from the chunk before.
        std::array<std::uint8_t, kBootloaderTransferSize> buffer{};
        buffer[kHidCommand] = command;
        buffer[kHidLength] = static_cast<std::uint8_t>(length);
        Put32(&buffer[kHidOffset], static_cast<std::uint32_t>(offset));
        std::memcpy(&buffer[kHidData], image.data() + offset, length);
        if (!HidCommand(link, buffer))
            return false;
    }
    return true;
}

bool Ch375Exchange(Ch375Port& port, const std::vector<std::uint8_t>& command)
{
    // The reply starts at 0xFF so a read that fills only one byte cannot pass as two zero bytes.
    std::uint8_t reply[kCh375Reply] = {0xFF, 0xFF};
    return port.Write(command.data(), command.size()) && port.Read(reply, kCh375Reply) && reply[0] == 0 &&
           reply[1] == 0;
}

bool Ch375Chunks(Ch375Port& port, std::uint8_t command, const std::vector<std::uint8_t>& image)
{
    for (std::size_t offset = 0; offset < image.size(); offset += kCh375Chunk) {
        const std::size_t length = std::min(kCh375Chunk, image.size() - offset);
        // Sized exactly to header plus data, since this bootloader takes exact lengths.
        std::vector<std::uint8_t> buffer(kCh375Header + length);
        buffer[0] = command;
        buffer[1] = static_cast<std::uint8_t>(length);
        // The bootloader takes only the low 16 bits of the offset.
        Put16(&buffer[2], static_cast<std::uint32_t>(offset));
        std::memcpy(&buffer[kCh375Header], image.data() + offset, length);
        if (!Ch375Exchange(port, buffer))
            return false;
    }
    return true;
}

} // namespace

std::optional<std::vector<std::uint8_t>> LoadFirmwareImage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Reads one byte past the maximum, so an oversized file shows as 819201 bytes and is refused
    // without reading all of it.
    const QByteArray bytes = file.read(static_cast<qint64>(kFirmwareImageMax) + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() <= static_cast<qsizetype>(kImageMin) ||
        bytes.size() > static_cast<qsizetype>(kFirmwareImageMax))
        return std::nullopt;
    std::vector<std::uint8_t> image(bytes.begin(), bytes.end());
    // Rounds up to a multiple of 4 with zeros, e.g. 4097 bytes become 4100.
    image.resize((image.size() + 3) / 4 * 4, 0);
    return image;
}

std::optional<ModelBootloader> BootloaderOfModel(int modelId)
{
    for (const ModelRow& row : kModelBootloaders) {
        if (row.modelId == modelId)
            return row.ids;
    }
    return std::nullopt;
}

QString ModelKeyOfBootloader(const BootloaderId& id)
{
    for (const ModelRow& row : kModelBootloaders) {
        if (row.ids.bootloader == id)
            return QString::fromLatin1(row.ids.modelKey);
    }
    return {};
}

bool TransportCh375Port::Present()
{
    // Only the listing is used; nothing is opened.
    for (const HidInterfaceInfo& device : m_transport.EnumerateWchDevices()) {
        if (!device.path.empty())
            return true;
    }
    return false;
}

bool TransportCh375Port::Open()
{
    // Any earlier handle is released first, so a second Open never keeps two.
    Close();
    for (const HidInterfaceInfo& device : m_transport.EnumerateWchDevices()) {
        HidOpenResult opened = m_transport.OpenFixedSize(device.path);
        // The result replaces m_handle even when it is null, so a failed open leaves the port
        // closed and Write and Read return false.
        m_handle = std::move(opened.handle);
        return m_handle != nullptr; // the first listed one only
    }
    return false;
}

bool TransportCh375Port::Write(const std::uint8_t* data, std::size_t length)
{
    return m_handle && m_handle->Write(data, length) == static_cast<int>(length);
}

bool TransportCh375Port::Read(std::uint8_t* data, std::size_t length)
{
    constexpr int kReadTimeoutMs = 1000;
    // Succeeds when at least one byte arrives within a second; a short reply is left for the
    // caller to detect.
    return m_handle && m_handle->ReadTimeout(data, length, kReadTimeoutMs) > 0;
}

void TransportCh375Port::Close()
{
    m_handle.reset();
}

void EnterBootloader(DeviceLink& link, Clock& clock, const BootloaderId& keyboard)
{
    // Opens the keyboard's command interface by vendor, product and usage; without it the function
    // returns at once, sending nothing and not waiting.
    std::unique_ptr<HidHandle> command =
        link.OpenByUsage(keyboard.vendorId, keyboard.productId, kCommandUsagePage, kCommandUsage);
    if (!command)
        return;
    std::array<std::uint8_t, kBootloaderTransferSize> buffer{};
    for (const auto& [index, value] : kRestartBytes)
        buffer[index] = static_cast<std::uint8_t>(value);
    command->Write(buffer.data(), buffer.size());
    command->ReadTimeout(buffer.data(), buffer.size(), kRestartReadTimeoutMs); // the answer does not matter
    clock.SleepMs(kRestartWaitMs);
}

std::optional<BootloaderId> FindKnownHidBootloader(DeviceLink& link)
{
    // Starts at 0/0 and is filled by FindHidBootloader only when it reports a match.
    BootloaderId id;
    if (!link.FindHidBootloader(id.vendorId, id.productId))
        return std::nullopt;
    return id;
}

bool FlashHid(DeviceLink& link, const BootloaderId& id, const QString& imagePath, const FlashProgress& progress)
{
    // Progress runs 5 at the start, 10 once the handle is open, 15 after the erase, 15 to 60 while
    // programming, 60 to 95 while verifying, then 95, 98 and 100.
    Report(progress, 5);
    const std::optional<std::vector<std::uint8_t>> image = LoadFirmwareImage(imagePath);
    if (!image) {
        Report(progress, 5);
        return false;
    }
    std::unique_ptr<HidHandle> handle =
        link.OpenByUsage(id.vendorId, id.productId, kBootloaderUsagePage, kBootloaderUsage);
    if (!handle)
        return false;
    // The link takes ownership, and HidCommand's BootloaderTransfer goes through this handle, so
    // it must be set before the erase.
    link.SetBootloaderHandle(std::move(handle));
    Report(progress, 10);

    std::array<std::uint8_t, kBootloaderTransferSize> erase{};
    erase[kHidCommand] = kErase;
    erase[kHidLength] = kEraseSelector;
    // The erase command carries the bootloader's own vendor and product ids, little-endian, in
    // bytes 3 to 6.
    Put16(&erase[3], id.vendorId);
    Put16(&erase[5], id.productId);
    if (!HidCommand(link, erase)) {
        link.CloseBootloader();
        return false;
    }
    Report(progress, 15);
    if (!HidChunks(link, kProgram, *image, progress, 15, 45)) {
        link.CloseBootloader();
        return false;
    }
    Report(progress, 60);
    if (!HidChunks(link, kVerify, *image, progress, 60, 35)) {
        link.CloseBootloader();
        return false;
    }
    Report(progress, 95);
    std::array<std::uint8_t, kBootloaderTransferSize> end{};
    end[kHidCommand] = kEnd;
    end[kHidLength] = kEndSelector;
    if (!HidCommand(link, end))
        link.CloseBootloader();
    Report(progress, 98);
    std::array<std::uint8_t, kBootloaderTransferSize> last{};
    last[kHidCommand] = kFinal;
    last[kHidLength] = kEndSelector;
    // The handle is checked because a failed end command has already closed it; then the final
    // command is not sent.
    if (link.BootloaderHandle() != nullptr && !HidCommand(link, last))
        link.CloseBootloader();
    Report(progress, 100);
    return true;
}

Ch375Phase FlashCh375(Ch375Port& port, const QString& imagePath, const FlashProgress& progress,
                      const PhaseReport& phase)
{
    // Reports the percent, passes the phase to the optional callback and returns it, so each exit
    // can return the phase it reached in one expression.
    auto step = [&](int percent, Ch375Phase reached) {
        Report(progress, percent);
        if (phase)
            phase(reached);
        return reached;
    };
    step(5, Ch375Phase::Started);
    const std::optional<std::vector<std::uint8_t>> image = LoadFirmwareImage(imagePath);
    if (!image)
        return step(5, Ch375Phase::ImageUnreadable);
    // With no bootloader listed nothing is opened, and the caller gets back the phase it started
    // in.
    if (!port.Present())
        return Ch375Phase::Started;
    port.Open(); // a device that cannot be opened fails at the erase
    step(10, Ch375Phase::DeviceOpened);

    // Four bytes: command, selector and a zero offset, with no data.
    const std::vector<std::uint8_t> erase = {kErase, kCh375EraseSelector, 0x00, 0x00};
    if (!Ch375Exchange(port, erase)) {
        port.Close();
        return step(10, Ch375Phase::EraseFailed);
    }
    step(80, Ch375Phase::Erased);
    if (!Ch375Chunks(port, kProgram, *image)) {
        port.Close();
        return step(15, Ch375Phase::ProgramFailed);
    }
    step(90, Ch375Phase::Programmed);
    if (!Ch375Chunks(port, kVerify, *image)) {
        port.Close();
        return step(60, Ch375Phase::VerifyFailed);
    }
    Report(progress, 95);
    const std::vector<std::uint8_t> end = {kEnd, kCh375EraseSelector, 0x00, 0x00};
    // The end command is only written, no reply is read; a full write counts as Done, and the port
    // is closed either way.
    const Ch375Phase ended = port.Write(end.data(), end.size()) ? step(100, Ch375Phase::Done)
                                                                : step(95, Ch375Phase::EndFailed);
    port.Close();
    return ended;
}

} // namespace kx
