// Plug and unplug of simulated keyboards, delivered to the discovery like system hot-plug events.
#include "sim/sim_hotplug_source.h"

#include "sim/sim_transport.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <mutex>

namespace kx {

// Shared with the transport's callback, which may run on any thread; Stop empties it under
// its lock, so no event is delivered or queued after Stop returns.
struct SimHotplugSource::Mailbox
{
    std::mutex mutex;
    std::unique_ptr<QObject> home; // lives on the starting thread
    Handler handler;
};

SimHotplugSource::SimHotplugSource(SimTransport& transport) : m_transport(transport)
{
}

SimHotplugSource::~SimHotplugSource()
{
    Stop();
}

bool SimHotplugSource::Start(Handler handler)
{
    Stop();
    m_mailbox = std::make_shared<Mailbox>();
    m_mailbox->home = std::make_unique<QObject>();
    m_mailbox->handler = std::move(handler);
    std::shared_ptr<Mailbox> mailbox = m_mailbox;
    m_transport.SetHotplugCallback([mailbox](SimHotplugEvent change, const std::string& name) {
        HotplugEvent event;
        event.change =
            change == SimHotplugEvent::Arrival ? DeviceChange::Arrival : DeviceChange::RemovalComplete;
        event.interfaceName = QString::fromStdString(name);
        if (change == SimHotplugEvent::Arrival)
            event.path = name;
        std::unique_lock lock(mailbox->mutex);
        if (!mailbox->home)
            return;
        if (QThread::currentThread() == mailbox->home->thread()) {
            Handler handler = mailbox->handler;
            lock.unlock();
            handler(event);
            return;
        }
        QMetaObject::invokeMethod(
            mailbox->home.get(),
            [mailbox, event] {
                Handler handler;
                {
                    std::lock_guard inner(mailbox->mutex);
                    if (!mailbox->home)
                        return;
                    handler = mailbox->handler;
                }
                handler(event);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void SimHotplugSource::Stop()
{
    m_transport.SetHotplugCallback(nullptr);
    if (!m_mailbox)
        return;
    std::unique_ptr<QObject> home;
    {
        std::lock_guard lock(m_mailbox->mutex);
        home = std::move(m_mailbox->home);
        m_mailbox->handler = nullptr;
    }
    m_mailbox.reset();
}

} // namespace kx
