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

SimTransport::~SimTransport()
{
    // Keyboards may outlive the transport (tests keep them); they must not call back into it.
    for (const Slot& slot : m_slots)
        slot.keyboard->SetUnplugRequest(nullptr);
}

std::shared_ptr<SimKeyboard> SimTransport::AddKeyboard(int modelId, std::optional<SimKeyLayout> layout)
{
    const SimModel* model = FindSimModel(modelId);
    if (model == nullptr)
        return nullptr;
    auto keyboard = std::make_shared<SimKeyboard>(
        *model, layout ? std::move(*layout) : BuiltInSimKeyLayout(modelId), m_clock, m_timing);
    std::weak_ptr<SimKeyboard> weak = keyboard;
    keyboard->SetUnplugRequest([this, weak] {
        if (std::shared_ptr<SimKeyboard> self = weak.lock())
            Unplug(self);
    });
    std::lock_guard lock(m_mutex);
    m_slots.push_back({keyboard});
    return keyboard;
}

std::vector<std::shared_ptr<SimKeyboard>> SimTransport::Keyboards() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::shared_ptr<SimKeyboard>> keyboards;
    for (const Slot& slot : m_slots)
        keyboards.push_back(slot.keyboard);
    return keyboards;
}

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
        m_plugOrder.push_back(keyboard);
        for (const InterfaceShape& shape : kInterfaces)
            names.push_back(InterfaceName(*keyboard, shape.number, keyboard->Generation()));
    }
    Announce(SimHotplugEvent::Arrival, names);
    return true;
}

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

void SimTransport::SetHotplugCallback(HotplugCallback callback)
{
    std::lock_guard lock(m_mutex);
    m_hotplug = std::move(callback);
}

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
            info.releaseNumber = model.releaseNumber;
            info.productString = QString::fromStdString(model.productName);
            info.usagePage = shape.usagePage;
            info.usage = shape.usage;
            info.interfaceNumber = shape.number;
            found.push_back(std::move(info));
        }
    }
    return found;
}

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
    if (!keyboard) {
        result.error = HidOpenError::NotFound;
        return result;
    }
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
    } else {
        result.handle = OpenQuietHandle(keyboard, shape, m_clock);
    }
    if (!result.handle)
        result.error = HidOpenError::NotFound;
    return result;
}

HidOpenResult SimTransport::OpenFixedSize(const std::string& path)
{
    // Only the CH375-type bootloader is opened this way; no simulated keyboard is one.
    HidOpenResult result = Open(path);
    if (result.handle && result.handle->InputReportLength() != 65) {
        result.handle.reset();
        result.error = HidOpenError::Other;
    }
    return result;
}

std::vector<HidInterfaceInfo> SimTransport::EnumerateWchDevices()
{
    return {};
}

} // namespace kx
