// The HID transport of simulated keyboards: attached and removed at run time, enumerated and
// opened like real hardware, with hot-plug notifications named the way the discovery expects.
#include "sim/sim_transport.h"

#include "sim/sim_interfaces.h"

#include <QString>
#include <algorithm>

namespace kx {

using namespace sim;

SimTransport::SimTransport(Clock& clock, SimTiming timing) : m_clock(clock), m_timing(timing)
{
}

// Both bootloader callbacks, the drop callback set in AddBootloader and the finished callback set
// in BootloaderOf, capture this, so both are cleared along with the keyboards' unplug requests.
SimTransport::~SimTransport()
{
    // Keyboards and bootloaders may outlive the transport (tests keep them); they must not
    // call back into it.
    for (const Slot& slot : m_slots)
        slot.keyboard->SetUnplugRequest(nullptr);
    for (const BootSlot& slot : m_bootSlots)
    {
        slot.bootloader->SetFinishedCallback(nullptr);
        slot.bootloader->SetDropCallback(nullptr);
    }
}

// Returns null before anything is built or locked when the model id is unknown. A new keyboard
// starts unplugged, with no open refusal and no bootloader.
std::shared_ptr<SimKeyboard> SimTransport::AddKeyboard(int modelId, std::optional<SimKeyLayout> layout)
{
    const SimModel* model = FindSimModel(modelId);
    if (model == nullptr)
        return nullptr;
    auto keyboard = std::make_shared<SimKeyboard>(
        *model, layout ? std::move(*layout) : BuiltInSimKeyLayout(modelId), m_clock, m_timing);
    // The keyboard stores its own unplug request, so the callback holds only a weak pointer. A
    // shared one would form a cycle that keeps the keyboard alive forever.
    std::weak_ptr<SimKeyboard> weak = keyboard;
    // A keyboard that asks to leave the bus goes through Unplug like any other removal, so the
    // hot-plug callback still hears about each interface.
    keyboard->SetUnplugRequest([this, weak] {
        if (std::shared_ptr<SimKeyboard> self = weak.lock())
            Unplug(self);
    });
    // The lock covers only the push. m_slots may reallocate here, which is why no Slot pointer is
    // kept across an unlock anywhere in this class.
    std::lock_guard lock(m_mutex);
    m_slots.push_back({keyboard, false, HidOpenError::None, nullptr});
    return keyboard;
}

// Copies the pointers under the lock, so the caller can walk the list without holding it.
// Keyboards come in the order they were added, plugged or not.
std::vector<std::shared_ptr<SimKeyboard>> SimTransport::Keyboards() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::shared_ptr<SimKeyboard>> keyboards;
    for (const Slot& slot : m_slots)
        keyboards.push_back(slot.keyboard);
    return keyboards;
}

// A linear search by pointer identity. The caller must hold m_mutex, and the result is valid only
// until m_slots grows.
SimTransport::Slot* SimTransport::FindSlot(const std::shared_ptr<SimKeyboard>& keyboard)
{
    for (Slot& slot : m_slots)
        if (slot.keyboard == keyboard)
            return &slot;
    return nullptr;
}

const SimTransport::Slot* SimTransport::FindSlot(const std::shared_ptr<SimKeyboard>& keyboard) const
{
    return const_cast<SimTransport*>(this)->FindSlot(keyboard);
}

// Gives false for a keyboard this transport did not add, or one already plugged. The names are
// built after Attach, so they use whatever generation the keyboard has for this plug.
bool SimTransport::Plug(const std::shared_ptr<SimKeyboard>& keyboard)
{
    std::vector<std::string> names;
    {
        std::lock_guard lock(m_mutex);
        Slot* slot = FindSlot(keyboard);
        if (slot == nullptr || slot->plugged)
            return false;
        slot->plugged = true;
        keyboard->Attach();
        // Enumerate and Open walk m_plugOrder, so interfaces are listed in plug order, and an
        // unplugged keyboard's paths match nothing.
        m_plugOrder.push_back(keyboard);
        for (const InterfaceShape& shape : kInterfaces)
            names.push_back(InterfaceName(*keyboard, shape.number, keyboard->Generation()));
    }
    // The names are announced after the lock is released, so the callback may call back into this
    // transport.
    Announce(SimHotplugEvent::Arrival, names);
    return true;
}

// The names are built while the keyboard is still attached, before Detach, so a Removal carries
// the names the interfaces had on the bus.
bool SimTransport::Unplug(const std::shared_ptr<SimKeyboard>& keyboard)
{
    std::vector<std::string> names;
    {
        std::lock_guard lock(m_mutex);
        Slot* slot = FindSlot(keyboard);
        if (slot == nullptr || !slot->plugged)
            return false;
        for (const InterfaceShape& shape : kInterfaces)
            names.push_back(InterfaceName(*keyboard, shape.number, keyboard->Generation()));
        slot->plugged = false;
        keyboard->Detach();
        std::erase(m_plugOrder, keyboard);
    }
    Announce(SimHotplugEvent::Removal, names);
    return true;
}

bool SimTransport::IsPlugged(const std::shared_ptr<SimKeyboard>& keyboard) const
{
    std::lock_guard lock(m_mutex);
    const Slot* slot = FindSlot(keyboard);
    return slot != nullptr && slot->plugged;
}

// An Announce already running keeps the copy it took, so a new callback takes effect from the next
// plug or unplug.
void SimTransport::SetHotplugCallback(HotplugCallback callback)
{
    std::lock_guard lock(m_mutex);
    m_hotplug = std::move(callback);
}

// Copies the callback under the lock and calls it without the lock. std::mutex is not recursive,
// so a callback that enumerates or opens would otherwise deadlock. With no callback set, the
// events are dropped, not queued.
void SimTransport::Announce(SimHotplugEvent event, const std::vector<std::string>& names)
{
    HotplugCallback callback;
    {
        std::lock_guard lock(m_mutex);
        callback = m_hotplug;
    }
    if (!callback)
        return;
    for (const std::string& name : names)
        callback(event, name);
}

// A keyboard this transport does not know is ignored. The refusal stays on the slot across unplug
// and plug until it is set back to None, and Open checks it only for the vendor interface.
void SimTransport::RefuseVendorOpen(const std::shared_ptr<SimKeyboard>& keyboard, HidOpenError error)
{
    std::lock_guard lock(m_mutex);
    if (Slot* slot = FindSlot(keyboard))
        slot->vendorRefusal = error;
}

std::string SimTransport::InterfacePath(const std::shared_ptr<SimKeyboard>& keyboard,
                                        int interfaceNumber) const
{
    std::lock_guard lock(m_mutex);
    const Slot* slot = FindSlot(keyboard);
    if (slot == nullptr || !slot->plugged)
        return {};
    return InterfaceName(*keyboard, interfaceNumber, keyboard->Generation());
}

// Keyboard interfaces come first, in plug order. After them come plugged HID-kind bootloaders
// only, because CH375 ones are listed by EnumerateWchDevices. Bootloader entries leave release
// number, product string and interface number at their defaults.
std::vector<HidInterfaceInfo> SimTransport::Enumerate()
{
    std::lock_guard lock(m_mutex);
    std::vector<HidInterfaceInfo> found;
    for (const std::shared_ptr<SimKeyboard>& keyboard : m_plugOrder) {
        const SimModel& model = keyboard->Model();
        for (const InterfaceShape& shape : kInterfaces) {
            HidInterfaceInfo info;
            info.path = InterfaceName(*keyboard, shape.number, keyboard->Generation());
            info.vendorId = kSimVendorId;
            info.productId = model.productId;
            info.releaseNumber = keyboard->ReleaseNumber();
            info.productString = QString::fromStdString(model.productName);
            info.usagePage = shape.usagePage;
            info.usage = shape.usage;
            info.interfaceNumber = shape.number;
            found.push_back(std::move(info));
        }
    }
    constexpr std::uint16_t kBootloaderUsagePage = 0xFF00;
    constexpr std::uint16_t kBootloaderUsage = 0x01;
    for (const BootSlot& slot : m_bootSlots) {
        if (!slot.plugged || slot.bootloader->Kind() != SimBootloaderKind::Hid)
            continue;
        HidInterfaceInfo info;
        info.path = BootloaderName(*slot.bootloader, slot.bootloader->Generation());
        info.vendorId = slot.bootloader->VendorId();
        info.productId = slot.bootloader->ProductId();
        info.usagePage = kBootloaderUsagePage;
        info.usage = kBootloaderUsage;
        found.push_back(std::move(info));
    }
    return found;
}

// Finds the plugged keyboard with an interface name equal to the path. The vendor refusal is read
// under the same lock so that it belongs to that match.
HidOpenResult SimTransport::Open(const std::string& path)
{
    std::shared_ptr<SimKeyboard> keyboard;
    std::optional<int> number;
    HidOpenError refusal = HidOpenError::None;
    {
        std::lock_guard lock(m_mutex);
        for (const std::shared_ptr<SimKeyboard>& candidate : m_plugOrder) {
            number = MatchInterface(*candidate, path, candidate->Generation());
            if (number) {
                keyboard = candidate;
                refusal = FindSlot(candidate)->vendorRefusal;
                break;
            }
        }
    }
    HidOpenResult result;
    // A path no keyboard interface matches is tried against the plugged HID bootloaders, so one
    // Open serves both.
    if (!keyboard)
        return OpenBootloader(path, SimBootloaderKind::Hid);
    // The matched interface number indexes kInterfaces. Shapes marked as not opening fail with
    // Other before any handle is made.
    const InterfaceShape& shape = kInterfaces[static_cast<std::size_t>(*number)];
    if (!shape.opens) {
        result.error = HidOpenError::Other;
        return result;
    }
    if (*number == static_cast<int>(kVendorInterface)) {
        if (refusal != HidOpenError::None) {
            result.error = refusal;
            return result;
        }
        result.handle = OpenVendorHandle(keyboard);
    } else if (*number == static_cast<int>(kCommandInterface)) {
        // The command handle's restart callback holds only a weak pointer. It calls
        // RestartIntoBootloader, which takes m_mutex itself, so it must not run under that lock.
        std::weak_ptr<SimKeyboard> weak = keyboard;
        result.handle = OpenCommandHandle(keyboard, m_clock, [this, weak] {
            if (std::shared_ptr<SimKeyboard> self = weak.lock())
                RestartIntoBootloader(self);
        });
    } else {
        result.handle = OpenQuietHandle(keyboard, shape, m_clock);
    }
    // A null handle from any of the three openers is reported as NotFound.
    if (!result.handle)
        result.error = HidOpenError::NotFound;
    return result;
}

HidOpenResult SimTransport::OpenFixedSize(const std::string& path)
{
    // Only the CH375-type bootloader is opened this way.
    return OpenBootloader(path, SimBootloaderKind::Ch375);
}

// Lists only plugged CH375-kind bootloaders, filling just path, vendor id and product id.
std::vector<HidInterfaceInfo> SimTransport::EnumerateWchDevices()
{
    std::lock_guard lock(m_mutex);
    std::vector<HidInterfaceInfo> found;
    for (const BootSlot& slot : m_bootSlots) {
        if (!slot.plugged || slot.bootloader->Kind() != SimBootloaderKind::Ch375)
            continue;
        HidInterfaceInfo info;
        info.path = BootloaderName(*slot.bootloader, slot.bootloader->Generation());
        info.vendorId = slot.bootloader->VendorId();
        info.productId = slot.bootloader->ProductId();
        found.push_back(std::move(info));
    }
    return found;
}

// Names are compared without regard to case. The loop has no break, so if several slots match, the
// last one wins. A missing or unplugged bootloader gives NotFound.
HidOpenResult SimTransport::OpenBootloader(const std::string& path, SimBootloaderKind kind)
{
    HidOpenResult result;
    std::shared_ptr<SimBootloader> found;
    {
        std::lock_guard lock(m_mutex);
        for (const BootSlot& slot : m_bootSlots)
            if (slot.plugged && slot.bootloader->Kind() == kind &&
                QString::fromStdString(BootloaderName(*slot.bootloader, slot.bootloader->Generation()))
                        .compare(QString::fromStdString(path), Qt::CaseInsensitive) == 0)
                found = slot.bootloader;
    }
    if (!found) {
        result.error = HidOpenError::NotFound;
        return result;
    }
    result.handle = OpenBootloaderHandle(found, m_clock, m_timing.reportIntervalMs);
    return result;
}

// --- Bootloaders ---

std::shared_ptr<SimBootloader> SimTransport::AddBootloader(SimBootloaderKind kind, std::uint16_t productId)
{
    // Only the HID kind uses the simulated vendor id and the given product id. Every other kind
    // gets these fixed ids, and productId is ignored.
    constexpr std::uint16_t kWchVendorId = 0x4348;
    constexpr std::uint16_t kWchProductId = 0x55E0;
    std::lock_guard lock(m_mutex);
    // Serials start at 1 and go up by one per bootloader of either kind, which keeps bootloader
    // names apart.
    std::shared_ptr<SimBootloader> bootloader =
        kind == SimBootloaderKind::Hid
            ? std::make_shared<SimBootloader>(kind, kSimVendorId, productId, m_nextBootSerial++)
            : std::make_shared<SimBootloader>(kind, kWchVendorId, kWchProductId, m_nextBootSerial++);
    m_bootSlots.push_back({bootloader, false});
    // A link dropped in the middle of a flash: the bootloader leaves the bus.
    std::weak_ptr<SimBootloader> weak = bootloader;
    // The drop callback holds a weak pointer, so a bootloader freed by its owner is simply not
    // unplugged.
    bootloader->SetDropCallback([this, weak] {
        if (std::shared_ptr<SimBootloader> dropped = weak.lock())
            UnplugBootloader(dropped);
    });
    return bootloader;
}

// Only looks the bootloader up, never creates one, so it stays null until the keyboard's first
// restart.
std::shared_ptr<SimBootloader> SimTransport::RestartedBootloaderOf(const std::shared_ptr<SimKeyboard>& keyboard) const
{
    std::lock_guard lock(m_mutex);
    const Slot* slot = FindSlot(keyboard);
    return slot != nullptr ? slot->bootloader : nullptr;
}

// Makes the bootloader on first need and reuses it afterwards. A model with bootloaderProductId 0
// has none.
std::shared_ptr<SimBootloader> SimTransport::BootloaderOf(const std::shared_ptr<SimKeyboard>& keyboard)
{
    std::shared_ptr<SimBootloader> bootloader;
    {
        std::lock_guard lock(m_mutex);
        Slot* slot = FindSlot(keyboard);
        if (slot == nullptr || keyboard->Model().bootloaderProductId == 0)
            return nullptr;
        if (slot->bootloader)
            return slot->bootloader;
    }
    // m_mutex is released before this call because AddBootloader locks it too.
    bootloader = AddBootloader(SimBootloaderKind::Hid, keyboard->Model().bootloaderProductId);
    std::weak_ptr<SimKeyboard> weakKeyboard = keyboard;
    std::weak_ptr<SimBootloader> weakBootloader = bootloader;
    // After the last command the keyboard restarts into its new firmware.
    bootloader->SetFinishedCallback([this, weakKeyboard, weakBootloader] {
        std::shared_ptr<SimKeyboard> restarted = weakKeyboard.lock();
        std::shared_ptr<SimBootloader> leaving = weakBootloader.lock();
        if (leaving)
            UnplugBootloader(leaving);
        if (restarted && leaving) {
            if (const std::optional<std::uint16_t> release = FlashedRelease(*leaving))
                restarted->SetReleaseNumber(*release);
        }
        if (restarted)
            Plug(restarted);
    });
    std::lock_guard lock(m_mutex);
    // The slot is looked up again because the one found above may have moved. m_slots only grows,
    // so it is still present.
    FindSlot(keyboard)->bootloader = bootloader;
    return bootloader;
}

// With no bootloader, the restart command changes nothing and the keyboard stays plugged.
// Otherwise the keyboard's Removal is announced before the bootloader's Arrival.
void SimTransport::RestartIntoBootloader(const std::shared_ptr<SimKeyboard>& keyboard)
{
    std::shared_ptr<SimBootloader> bootloader = BootloaderOf(keyboard);
    if (!bootloader)
        return;
    Unplug(keyboard);
    PlugBootloader(bootloader);
}

// The caller must hold m_mutex.
SimTransport::BootSlot* SimTransport::FindBootSlot(const std::shared_ptr<SimBootloader>& bootloader)
{
    for (BootSlot& slot : m_bootSlots)
        if (slot.bootloader == bootloader)
            return &slot;
    return nullptr;
}

// Gives false for an unknown or already plugged bootloader. The name is taken after
// SetAttached(true).
bool SimTransport::PlugBootloader(const std::shared_ptr<SimBootloader>& bootloader)
{
    std::string name;
    {
        std::lock_guard lock(m_mutex);
        BootSlot* slot = FindBootSlot(bootloader);
        if (slot == nullptr || slot->plugged)
            return false;
        slot->plugged = true;
        bootloader->SetAttached(true);
        name = BootloaderName(*bootloader, bootloader->Generation());
    }
    Announce(SimHotplugEvent::Arrival, {name});
    return true;
}

// The name is taken before SetAttached(false), so Removal matches the name announced on arrival.
bool SimTransport::UnplugBootloader(const std::shared_ptr<SimBootloader>& bootloader)
{
    std::string name;
    {
        std::lock_guard lock(m_mutex);
        BootSlot* slot = FindBootSlot(bootloader);
        if (slot == nullptr || !slot->plugged)
            return false;
        name = BootloaderName(*bootloader, bootloader->Generation());
        slot->plugged = false;
        bootloader->SetAttached(false);
    }
    Announce(SimHotplugEvent::Removal, {name});
    return true;
}

bool SimTransport::IsPlugged(const std::shared_ptr<SimBootloader>& bootloader) const
{
    std::lock_guard lock(m_mutex);
    const BootSlot* slot = const_cast<SimTransport*>(this)->FindBootSlot(bootloader);
    return slot != nullptr && slot->plugged;
}

// Empty for a bootloader that is unplugged or was not added here.
std::string SimTransport::BootloaderPath(const std::shared_ptr<SimBootloader>& bootloader) const
{
    std::lock_guard lock(m_mutex);
    const BootSlot* slot = const_cast<SimTransport*>(this)->FindBootSlot(bootloader);
    if (slot == nullptr || !slot->plugged)
        return {};
    return BootloaderName(*bootloader, bootloader->Generation());
}

} // namespace kx
