// The worker thread loop: tick, then sleep for what is left of the period, or until woken when
// there is nothing to do.
#include "device/thread_basic.h"

#include <chrono>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace kx {

CThreadBasic::CThreadBasic() : m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

CThreadBasic::~CThreadBasic()
{
    Stop();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

int CThreadBasic::Start(int periodMs, bool loop)
{
    if (m_running) {
        return 0;
    }
    if (m_thread.joinable()) {
        m_thread.join(); // a thread that outlived its stop wait
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = false;
    }
    m_periodMs = periodMs;
    m_loop = loop;
    m_running = true;
    m_thread = std::thread([this] { ThreadMain(); });
    return 1;
}

bool CThreadBasic::Stop()
{
    m_running = false;
    Wake();
    bool done = false;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.notify_all();
        done = m_wake.wait_for(lock, std::chrono::milliseconds(kStopWaitMs), [this] { return m_done; });
    }
    if (done) {
        JoinIfDone();
    }
    return done;
}

void CThreadBasic::Wake()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wakeRequested = true;
        m_wake.notify_all();
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

void CThreadBasic::SleepOnInput(int inputFd)
{
    pollfd fds[2] = {{inputFd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    const int ready = ::poll(fds, 2, m_inputWaitMs < 0 ? -1 : m_inputWaitMs);
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t taken = ::read(m_wakeFd, &count, sizeof count);
    // A descriptor that failed (the keyboard went) wakes the thread too: its next tick finds out.
    if (ready > 0 && fds[0].revents != 0)
        InputArrived();
}

void CThreadBasic::Join()
{
    JoinIfDone();
}

void CThreadBasic::JoinIfDone()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) {
        m_thread.join();
    }
}

void CThreadBasic::ThreadMain()
{
    using Clock = std::chrono::steady_clock;
    // The protocol's waits are one or two milliseconds, a few dozen per table. With the default
    // timer slack of 50 us each of them ends late by up to that much, which adds up to several
    // per cent of a table transfer; 1 us slack makes the waits end when they are due.
    prctl(PR_SET_TIMERSLACK, kTimerSlackNs);
    if (!m_loop) {
        Tick();
    } else {
        while (m_running) {
            const auto started = Clock::now();
            Tick();
            const auto next = started + std::chrono::milliseconds(m_periodMs);
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                // Stop wakes the sleep at once.
                m_wake.wait_until(lock, next, [this] { return !m_running; });
                // A change made before this point is seen by the check below; one made after
                // it calls Wake, which ends the sleep.
                m_wakeRequested = false;
            }
            // Asked without the lock: the answer may take other locks (the task queue's).
            if (!m_running)
                continue;
            if (!NothingToDo()) {
                if (const int inputFd = IdleInputFd(); inputFd >= 0)
                    SleepOnInput(inputFd);
                continue;
            }
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return !m_running || m_wakeRequested; });
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_done = true;
    m_running = false;
    m_wake.notify_all();
}

} // namespace kx
