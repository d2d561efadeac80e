// Polling enumeration: differences between two enumerations become arrivals and removals.
#include "device/rescan_hotplug_source.h"

#include "device/hid_transport.h"
#include "device/interface_name.h"

#include <QFileInfo>

namespace kx {

namespace {

// Interfaces keyed by path, each with the interface name built from its USB ids, interface number
// and the last part of its path.
std::map<std::string, QString> Snapshot(HidTransport& transport)
{
    std::map<std::string, QString> present;
    for (const HidInterfaceInfo& info : transport.Enumerate()) {
        const QString instance = QFileInfo(QString::fromStdString(info.path)).fileName();
        present[info.path] =
            BuildInterfaceName(info.vendorId, info.productId, info.interfaceNumber, instance);
    }
    return present;
}

} // namespace

RescanHotplugSource::RescanHotplugSource(HidTransport& transport, int intervalMs) : m_transport(transport)
{
    m_timer.setInterval(intervalMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
}

bool RescanHotplugSource::Start(Handler handler)
{
    m_handler = std::move(handler);
    // Interfaces already present here produce no Arrival on the first Poll.
    m_known = Snapshot(m_transport);
    m_timer.start();
    return true;
}

void RescanHotplugSource::Stop()
{
    m_timer.stop();
}

void RescanHotplugSource::Poll()
{
    std::map<std::string, QString> present = Snapshot(m_transport);
    std::vector<HotplugEvent> events;
    // Removals come first and carry only the name; arrivals carry the path too. A path present
    // both times counts as unchanged, even if its name changed.
    for (const auto& [path, name] : m_known) {
        if (present.find(path) == present.end()) {
            events.push_back({DeviceChange::RemovalComplete, name, {}});
        }
    }
    for (const auto& [path, name] : present) {
        if (m_known.find(path) == m_known.end()) {
            events.push_back({DeviceChange::Arrival, name, path});
        }
    }
    // The known set is replaced before any handler runs, so a Poll from inside a handler compares
    // with the new set.
    m_known = std::move(present);
    if (m_handler) {
        for (const HotplugEvent& event : events) {
            m_handler(event);
        }
    }
}

} // namespace kx
