// The libudev monitor: arrival and removal of hidraw nodes, named from the hid device's
// HID_ID and the USB interface number; and of the CH375 bootloader, a plain USB device.
#include "device/udev_hotplug_source.h"

#include "device/interface_name.h"

#include <QFileInfo>
#include <QSocketNotifier>
#include <cstring>
#include <libudev.h>

namespace kx {

namespace {

// Its existence decides in Start whether udevd runs, and so which netlink event source is used.
constexpr char kUdevControlSocket[] = "/run/udev/control";

// A null libudev string becomes an empty QString, and an event with an empty name is dropped in
// OnReadable.
QString Text(const char* value)
{
    return value != nullptr ? QString::fromUtf8(value) : QString();
}

// The CH375 bootloader (vendor 0x4348 or product 0x55E0) among USB devices: its name and its
// "usb:BUS:ADDRESS" path, as the transport lists it; false for every other USB device.
bool NameWchDevice(udev_device* device, QString& name, std::string& path)
{
    // Both ids are upper-cased, so sysfs's lowercase "55e0" matches the literal "55E0".
    const QString vendor = Text(udev_device_get_sysattr_value(device, "idVendor")).toUpper();
    const QString product = Text(udev_device_get_sysattr_value(device, "idProduct")).toUpper();
    if (vendor != QLatin1String("4348") && product != QLatin1String("55E0"))
        return false;
    // E.g. vendor 4348, product 55E0 and sysname "1-2" give "USB#VID_4348&PID_55E0#1-2".
    name = QStringLiteral("USB#VID_%1&PID_%2#%3").arg(vendor, product, Text(udev_device_get_sysname(device)));
    // toInt drops sysfs's leading zeros: busnum "001" and devnum "005" give "usb:1:5".
    path = QStringLiteral("usb:%1:%2")
               .arg(Text(udev_device_get_sysattr_value(device, "busnum")).toInt())
               .arg(Text(udev_device_get_sysattr_value(device, "devnum")).toInt())
               .toStdString();
    return true;
}

} // namespace

UdevHotplugSource::UdevHotplugSource() = default;

UdevHotplugSource::~UdevHotplugSource()
{
    Stop();
}

bool UdevHotplugSource::Start(Handler handler)
{
    // A second Start releases the previous monitor and forgets the names kept so far.
    Stop();
    m_udev = udev_new();
    if (m_udev == nullptr) {
        return false;
    }
    const bool udevdRuns = QFileInfo::exists(QString::fromLatin1(kUdevControlSocket));
    m_monitor = udev_monitor_new_from_netlink(m_udev, udevdRuns ? "udev" : "kernel");
    // Matches every hidraw node and whole USB devices only (devtype usb_device), not their
    // interfaces; any failing step releases what was already made.
    if (m_monitor == nullptr ||
        udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr) < 0 ||
        udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "usb", "usb_device") < 0 ||
        udev_monitor_enable_receiving(m_monitor) < 0) {
        Stop();
        return false;
    }
    const int fd = udev_monitor_get_fd(m_monitor);
    if (fd < 0) {
        Stop();
        return false;
    }

    // Remember the names of the nodes present now, for their removal later.
    if (udev_enumerate* enumerate = udev_enumerate_new(m_udev)) {
        // Only hidraw nodes are listed, so a USB device already present at Start has no kept name
        // and its removal is not reported.
        udev_enumerate_add_match_subsystem(enumerate, "hidraw");
        udev_enumerate_scan_devices(enumerate);
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate))
        {
            if (udev_device* device = udev_device_new_from_syspath(m_udev, udev_list_entry_get_name(entry))) {
                // Keyed by devpath, which OnReadable looks up on removal.
                m_names.insert(Text(udev_device_get_devpath(device)), NameOf(device));
                udev_device_unref(device);
            }
        }
        udev_enumerate_unref(enumerate);
    }

    // The handler and notifier are set only after the monitor works, so a failed Start leaves no
    // notifier to call anything.
    m_handler = std::move(handler);
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
    return true;
}

void UdevHotplugSource::Stop()
{
    // The notifier goes first, so no OnReadable runs on a monitor already released.
    m_notifier.reset();
    if (m_monitor != nullptr) {
        udev_monitor_unref(m_monitor);
        m_monitor = nullptr;
    }
    if (m_udev != nullptr) {
        udev_unref(m_udev);
        m_udev = nullptr;
    }
    m_names.clear();
}

QString UdevHotplugSource::NameOf(udev_device* device) const
{
    const QString instance = Text(udev_device_get_sysname(device));
    // The name comes from the hid parent's HID_ID (vendor and product) and, if found, the USB
    // interface's number; without a usable HID_ID the devpath alone names the node.
    udev_device* hid = udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr);
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    if (hid != nullptr &&
        ParseHidId(Text(udev_device_get_property_value(hid, "HID_ID")), vendorId, productId)) {
        int interfaceNumber = -1;
        if (udev_device* usb =
                udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_interface")) {
            bool ok = false;
            // bInterfaceNumber is hex text, so "0a" reads as 10; text that does not parse leaves
            // -1.
            const int number = Text(udev_device_get_sysattr_value(usb, "bInterfaceNumber")).toInt(&ok, 16);
            interfaceNumber = ok ? number : -1;
        }
        return BuildInterfaceName(vendorId, productId, interfaceNumber, instance);
    }
    return InterfaceNameFromDevPath(Text(udev_device_get_devpath(device)));
}

void UdevHotplugSource::OnReadable()
{
    // One device is read per activation; when none is received nothing happens.
    udev_device* device = udev_monitor_receive_device(m_monitor);
    if (device == nullptr) {
        return;
    }
    const char* action = udev_device_get_action(device);
    const QString devPath = Text(udev_device_get_devpath(device));
    HotplugEvent event;
    bool known = true;
    const char* subsystem = udev_device_get_subsystem(device);
    const bool usbDevice = subsystem != nullptr && std::strcmp(subsystem, "usb") == 0;
    if (usbDevice) {
        // Of the USB devices only the CH375 bootloader matters; its removal is known by the name
        // kept at its arrival.
        if (action != nullptr && std::strcmp(action, "add") == 0 &&
            NameWchDevice(device, event.interfaceName, event.path)) {
            event.change = DeviceChange::Arrival;
            m_names.insert(devPath, event.interfaceName);
        } else if (action != nullptr && std::strcmp(action, "remove") == 0 && m_names.contains(devPath)) {
            event.change = DeviceChange::RemovalComplete;
            event.interfaceName = m_names.take(devPath);
        } else {
            known = false;
        }
    } else if (action != nullptr && std::strcmp(action, "add") == 0) {
        event.change = DeviceChange::Arrival;
        event.interfaceName = NameOf(device);
        // With no devnode the path is built from the sysname: "hidraw3" gives "/dev/hidraw3".
        const char* node = udev_device_get_devnode(device);
        // The kernel's own events carry the node name only as a property.
        event.path = node != nullptr ? node : "/dev/" + Text(udev_device_get_sysname(device)).toStdString();
        m_names.insert(devPath, event.interfaceName);
    } else if (action != nullptr && std::strcmp(action, "remove") == 0) {
        event.change = DeviceChange::RemovalComplete;
        event.interfaceName = m_names.take(devPath);
        // A node whose arrival was seen neither at Start nor since is named from its devpath
        // instead.
        if (event.interfaceName.isEmpty()) {
            event.interfaceName = InterfaceNameFromDevPath(devPath);
        }
    } else {
        // Actions other than add and remove, such as "change", are dropped.
        known = false;
    }
    // Released before the handler runs; the event holds its own copies of the strings.
    udev_device_unref(device);
    // An event whose name is empty is never passed on.
    if (known && !event.interfaceName.isEmpty() && m_handler) {
        m_handler(event);
    }
}

} // namespace kx
