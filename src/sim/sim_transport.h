// The HID transport of simulated keyboards: attached and removed at run time, enumerated and
// opened like real hardware, with hot-plug notifications named the way the discovery expects.
#pragma once

#include "device/clock.h"
#include "device/hid_transport.h"
#include "sim/sim_bootloader.h"
#include "sim/sim_keyboard.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kx {

enum class SimHotplugEvent
{
    Arrival,
    Removal,
};

// Each simulated keyboard shows four interfaces, as the real boards do:
//   interface 0: the boot keyboard (usage page 0x01, usage 0x06, 8-byte reports), which the
//                system keeps for itself: opening it is refused;
//   interface 1: the vendor configuration channel (usage page 0xFF60, usage 0x61, 65-byte
//                input and output reports), where every frame goes;
//   interface 2: media keys (usage page 0x0C, usage 0x01, 2-byte input, no output), which
//                opens but has reports too short for the configuration program;
//   interface 3: the command interface (usage page 0x01, usage 0x00, 64-byte reports), which
//                takes the command that restarts the keyboard into its HID bootloader.
// Models 101 and 102 then leave the bus and their bootloader (0x6F36 / 0x6F23, usage page
// 0xFF00, usage 1, 1024-byte reports) arrives; after the last command of a flash it leaves
// and the keyboard comes back with its tables. A CH375 bootloader can be added on its own; it
// is listed by EnumerateWchDevices and opened with OpenFixedSize.
// Paths and hot-plug names are "HID#VID_3F4C&PID_6E70&MI_01#SIM&<serial>&<plug count>": the
// form of a Windows device-interface name, so the discovery's pattern search works on them.
// Every plug gives new paths; handles opened before an unplug stay dead.
inline constexpr int kSimVendorInterface = 1;
inline constexpr std::uint16_t kSimVendorUsagePage = 0xFF60;
inline constexpr std::uint16_t kSimVendorUsage = 0x61;

class SimTransport final : public HidTransport
{
public:
    using HotplugCallback = std::function<void(SimHotplugEvent event, const std::string& interfaceName)>;

    explicit SimTransport(Clock& clock, SimTiming timing = {});
    ~SimTransport() override;
    SimTransport(const SimTransport&) = delete;
    SimTransport& operator=(const SimTransport&) = delete;

    // A keyboard of the model, not plugged in yet; its tables live as long as the pointer.
    // Uses the given key layout, else the built-in one. Null for an unknown model.
    std::shared_ptr<SimKeyboard> AddKeyboard(int modelId, std::optional<SimKeyLayout> layout = std::nullopt);
    std::vector<std::shared_ptr<SimKeyboard>> Keyboards() const;

    // Plugging and unplugging announce each interface through the hot-plug callback, called
    // on the calling thread with no lock held. False when nothing changed.
    bool Plug(const std::shared_ptr<SimKeyboard>& keyboard);
    bool Unplug(const std::shared_ptr<SimKeyboard>& keyboard);
    bool IsPlugged(const std::shared_ptr<SimKeyboard>& keyboard) const;
    void SetHotplugCallback(HotplugCallback callback);

    // Opening the keyboard's vendor interface fails with this error (None opens normally),
    // as when the user lacks the rights to the device.
    void RefuseVendorOpen(const std::shared_ptr<SimKeyboard>& keyboard, HidOpenError error);

    // The path (and hot-plug name) of a plugged keyboard's interface; empty when unplugged.
    std::string InterfacePath(const std::shared_ptr<SimKeyboard>& keyboard, int interfaceNumber) const;

    // --- Bootloaders ---
    // A bootloader on its own, not plugged in (productId only for the HID kind).
    std::shared_ptr<SimBootloader> AddBootloader(SimBootloaderKind kind, std::uint16_t productId = 0);
    // The HID bootloader the keyboard restarts into; null for a model without one.
    std::shared_ptr<SimBootloader> BootloaderOf(const std::shared_ptr<SimKeyboard>& keyboard);
    // The bootloader the keyboard restarted into; null when it never did (none is made).
    std::shared_ptr<SimBootloader> RestartedBootloaderOf(const std::shared_ptr<SimKeyboard>& keyboard) const;
    bool PlugBootloader(const std::shared_ptr<SimBootloader>& bootloader);
    bool UnplugBootloader(const std::shared_ptr<SimBootloader>& bootloader);
    bool IsPlugged(const std::shared_ptr<SimBootloader>& bootloader) const;
    std::string BootloaderPath(const std::shared_ptr<SimBootloader>& bootloader) const;

    std::vector<HidInterfaceInfo> Enumerate() override;
    HidOpenResult Open(const std::string& path) override;
    HidOpenResult OpenFixedSize(const std::string& path) override;
    std::vector<HidInterfaceInfo> EnumerateWchDevices() override;

private:
    struct Slot
    {
        std::shared_ptr<SimKeyboard> keyboard;
        bool plugged = false;
        HidOpenError vendorRefusal = HidOpenError::None;
        std::shared_ptr<SimBootloader> bootloader; // made on the first restart
    };
    struct BootSlot
    {
        std::shared_ptr<SimBootloader> bootloader;
        bool plugged = false;
    };

    Slot* FindSlot(const std::shared_ptr<SimKeyboard>& keyboard);
    const Slot* FindSlot(const std::shared_ptr<SimKeyboard>& keyboard) const;
    BootSlot* FindBootSlot(const std::shared_ptr<SimBootloader>& bootloader);
    void Announce(SimHotplugEvent event, const std::vector<std::string>& names);
    void RestartIntoBootloader(const std::shared_ptr<SimKeyboard>& keyboard);
    HidOpenResult OpenBootloader(const std::string& path, SimBootloaderKind kind);

    Clock& m_clock;
    const SimTiming m_timing;
    mutable std::mutex m_mutex;
    std::vector<Slot> m_slots; // in the order keyboards were added
    std::vector<std::shared_ptr<SimKeyboard>> m_plugOrder;
    std::vector<BootSlot> m_bootSlots; // in plug order once plugged
    int m_nextBootSerial = 1;
    HotplugCallback m_hotplug;
};

} // namespace kx
