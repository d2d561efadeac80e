// Plug and unplug notifications of hidraw nodes from a libudev monitor.
#pragma once

#include "device/hotplug_source.h"

#include <QHash>
#include <QString>
#include <memory>

class QSocketNotifier;
struct udev;
struct udev_device;
struct udev_monitor;

namespace kx {

class UdevHotplugSource final : public HotplugSource
{
public:
    UdevHotplugSource();
    ~UdevHotplugSource() override;

    // Listens to udevd's events when udevd runs (the node's access rights are set by then),
    // otherwise to the kernel's. False when no monitor can be had.
    bool Start(Handler handler) override;
    void Stop() override;

private:
    void OnReadable();
    QString NameOf(udev_device* device) const;

    Handler m_handler;
    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    // Names of the nodes seen, so a removal (whose parents are gone) gets the same name.
    QHash<QString, QString> m_names;
};

} // namespace kx
