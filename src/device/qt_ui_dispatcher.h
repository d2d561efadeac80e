// A UiDispatcher that queues calls onto the thread of a QObject (the main window).
#pragma once

#include "device/device_views.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace kx {

class QtUiDispatcher final : public UiDispatcher
{
public:
    explicit QtUiDispatcher(QObject* context) : m_context(context) {}

    // Never blocks; calls queued after the context is gone are dropped with its event queue.
    void Post(std::function<void()> call) override
    {
        QObject* context = m_context.data();
        if (context != nullptr) {
            QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
        }
    }

private:
    QPointer<QObject> m_context;
};

} // namespace kx
