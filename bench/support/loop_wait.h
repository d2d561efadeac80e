// Waiting in a bench the way the program waits: by running the event loop. QTest::qWait and
// qWaitFor sleep 10 ms between turns of the loop, which a stall meter would take for the window
// not answering.
#pragma once

#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace kx::bench {

// Runs the event loop until `done` holds (checked every millisecond) or `timeoutMs` has passed;
// whether it holds.
inline bool RunLoopUntil(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return done();
}

// Runs the event loop for `ms` milliseconds.
inline void RunLoopFor(int ms)
{
    RunLoopUntil([] { return false; }, ms);
}

} // namespace kx::bench
