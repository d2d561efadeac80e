// The process-wide device manager: recognised keyboard interfaces, the current keyboard, the
// report frames that go through its handle, and the raw bootloader operations.
#pragma once

#include "device/device_entry.h"
#include "protocol/frame.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace kx {

class Clock;
class HidHandle;
class HidTransport;

// A bootloader transfer moves this many bytes each way.
inline constexpr std::size_t kBootloaderTransferSize = 1024;

class DeviceLink
{
public:
    // The transport and the clock must outlive the link. Only the worker thread uses the
    // keyboard handles; the link has no lock of its own.
    DeviceLink(HidTransport& transport, Clock& clock);
    ~DeviceLink();
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // The program's instance. The wiring installs one (on hidapi or on the simulated
    // keyboards) before first use; without it a hidapi link on the steady clock is made.
    static DeviceLink& Instance();
    static void InstallInstance(DeviceLink* link);

    void AddModelFilter(int vendorId, int productId, const QString& productName, int modelId,
                        int connectionKind);
    const std::vector<ModelFilter>& ModelFilters() const { return m_modelFilters; }
    void ClearModelFilters() { m_modelFilters.clear(); }

    void CloseAll();
    void Scan();
    bool ListDevices(std::vector<DeviceEntry>& list) const;
    int CurrentConnectionKind() const;
    int FindDevice(int vendorId, int productId, const QString& productName, int connectionKind) const;
    HidHandle* CurrentHandle();

    // Report frames (the frame buffer is both request and, on success, reply).
    bool ExchangeFrame(Frame& frame);
    bool QueryFrame(Frame& frame);
    // Who hears of a report the keyboard sent on its own while a frame waited for its reply
    // (worker thread, inside the frame operation: it must not send frames itself). The frame
    // operation goes on waiting for its reply as before.
    void SetUnsolicitedReportListener(std::function<void(const Frame& report)> listener)
    {
        m_unsolicited = std::move(listener);
    }

    // Device information.
    QString ReadVersionText(HidHandle* handle);
    QString FirmwareVersionText();
    int CurrentReleaseNumber() const;

    // Bootloader operations. The returned handles belong to the caller until handed over
    // with SetBootloaderHandle.
    std::unique_ptr<HidHandle> FindHidBootloader(std::uint16_t& vendorId, std::uint16_t& productId);
    std::unique_ptr<HidHandle> OpenByUsage(std::uint16_t vendorId, std::uint16_t productId,
                                           std::uint16_t usagePage, std::uint16_t usage);
    std::unique_ptr<HidHandle> FindWchDevice();
    void SetBootloaderHandle(std::unique_ptr<HidHandle> handle);
    HidHandle* BootloaderHandle() const { return m_bootloaderHandle.get(); }
    void CloseBootloader();
    // Writes the first 1024 bytes of buffer and reads the answer back into it; a buffer
    // shorter than 1024 bytes is refused.
    bool BootloaderTransfer(std::span<std::uint8_t> buffer);

    // Fields the refresh drives directly.
    bool IsOpen() const { return m_isOpen != 0; }
    void SetOpen(bool open) { m_isOpen = open ? 1 : 0; }
    int CurrentModel() const { return m_currentModel; }
    void SetCurrentModel(int modelId) { m_currentModel = modelId; }
    HidHandle* CachedCurrentHandle() const { return m_currentHandle; }
    void ClearCurrentHandle() { m_currentHandle = nullptr; }

    // True when the last scan met a keyboard interface it was not allowed to open, so the
    // program can tell the user how to grant access instead of showing no keyboard at all.
    bool LastScanAccessDenied() const { return m_lastScanAccessDenied; }

    HidTransport& Transport() { return m_transport; }
    Clock& TimeSource() { return m_clock; }

private:
    struct OwnedEntry
    {
        DeviceEntry entry;
        std::unique_ptr<HidHandle> handle;
    };

    // Hands a report that is no reply to the listener.
    void PassUnsolicited(const Frame& report);
    // Uninstalls link when it is the installed instance.
    static void ForgetInstance(DeviceLink* link);

    const ModelFilter* MatchFilter(std::uint16_t vendorId, std::uint16_t productId,
                                   const QString& productString) const;

    HidTransport& m_transport;
    Clock& m_clock;
    std::unique_ptr<HidHandle> m_bootloaderHandle;
    int m_isOpen = 0;
    std::vector<OwnedEntry> m_entries;
    std::vector<ModelFilter> m_modelFilters;
    int m_currentModel = 0;
    HidHandle* m_currentHandle = nullptr;
    bool m_lastScanAccessDenied = false;
    std::function<void(const Frame&)> m_unsolicited;
};

} // namespace kx
