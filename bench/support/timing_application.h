// An application that remembers the slowest single event it delivered, to name the cause of a
// stall the stall meter saw.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QString>

namespace kx::bench {

class TimingApplication final : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        QElapsedTimer timer;
        timer.start();
        const int type = event->type();
        const bool result = QApplication::notify(receiver, event);
        const qint64 elapsed = timer.elapsed();
        if (elapsed > m_slowestMs) {
            m_slowestMs = elapsed;
            m_slowest = QStringLiteral("%1 to %2")
                            .arg(type)
                            .arg(QString::fromLatin1(receiver->metaObject()->className()));
        }
        return result;
    }
    void ResetSlowest()
    {
        m_slowestMs = 0;
        m_slowest.clear();
    }
    QString Slowest() const
    {
        if (m_slowest.isEmpty())
            return QStringLiteral("under 1 ms");
        return QStringLiteral("%1 ms (event type %2)").arg(m_slowestMs).arg(m_slowest);
    }

private:
    qint64 m_slowestMs = 0;
    QString m_slowest;
};

} // namespace kx::bench
