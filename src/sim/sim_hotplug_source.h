// Plug and unplug of simulated keyboards, delivered to the discovery like system hot-plug events.
#pragma once

#include "device/hotplug_source.h"

#include <memory>

namespace kx {

class SimTransport;

// Events reach the handler on the thread that started the source: directly when the keyboard
// is plugged or unplugged on that thread (the simulator's menu), queued when it happens on
// another one (a keyboard that unplugs itself in the middle of the worker's frames).
class SimHotplugSource final : public HotplugSource
{
public:
    explicit SimHotplugSource(SimTransport& transport);
    ~SimHotplugSource() override;

    bool Start(Handler handler) override;
    void Stop() override;

    struct Mailbox;

private:
    SimTransport& m_transport;
    std::shared_ptr<Mailbox> m_mailbox;
};

} // namespace kx
