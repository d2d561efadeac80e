// Plug and unplug noticed by enumerating now and then, for systems where no udev events come.
#pragma once

#include "device/hotplug_source.h"

#include <QTimer>
#include <map>
#include <string>

namespace kx {

class HidTransport;

class RescanHotplugSource final : public HotplugSource
{
public:
    static constexpr int kDefaultIntervalMs = 2000;

    explicit RescanHotplugSource(HidTransport& transport, int intervalMs = kDefaultIntervalMs);

    // Takes the present interfaces as known (start-up finds them) and polls from then on.
    bool Start(Handler handler) override;
    void Stop() override;
    // One comparison with the last enumeration; reports what came and went.
    void Poll();

private:
    HidTransport& m_transport;
    Handler m_handler;
    QTimer m_timer;
    std::map<std::string, QString> m_known; // path -> interface name
};

} // namespace kx
