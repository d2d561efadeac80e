// The device worker's thread: calls Tick every period until stopped, and sleeps between ticks
// while it has nothing to do.
#pragma once

#include "device/wake_link.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kx {

class CThreadBasic : public WakeTarget
{
public:
    static constexpr int kDefaultPeriodMs = 10;
    static constexpr int kStopWaitMs = 1000;
    static constexpr unsigned long kTimerSlackNs = 1000;

    // The longest sleep on an input descriptor (see IdleInputFd): a safety net only, as every
    // report wakes the sleep through the descriptor.
    static constexpr int kInputWaitMs = 5000;

    CThreadBasic();
    // Stops the thread; waits for the running tick to finish if it outlasts the stop wait.
    virtual ~CThreadBasic();
    CThreadBasic(const CThreadBasic&) = delete;
    CThreadBasic& operator=(const CThreadBasic&) = delete;

    // 0 when already running; otherwise starts ticking every period ms and returns 1.
    int Start(int periodMs = kDefaultPeriodMs, bool loop = true);
    // Clears the running flag and waits up to 1000 ms for the thread to end. True when it
    // ended in time. A thread still inside a long tick is joined later (by the next Start or
    // the destructor) rather than left running on objects that are going away.
    bool Stop();
    // Waits for the thread to end however long its tick takes (after Stop).
    void Join();
    bool IsRunning() const { return m_running; }
    int Period() const { return m_periodMs; }
    // Ends the sleep of a thread that had nothing to do (any thread). Ticks stay at least one
    // period apart all the same.
    void Wake() override;
    // The longest sleep on an input descriptor; negative: no limit (before Start).
    void SetInputWaitLimit(int milliseconds) { m_inputWaitMs = milliseconds; }

protected:
    // One tick. Derived classes call Stop() and Join() in their destructor, before their
    // members go.
    virtual void Tick() = 0;
    // Asked on the thread once a tick's period is over: true when the next tick would do
    // nothing and only a change that calls Wake can give it work. The thread then sleeps until
    // Wake or Stop instead of ticking.
    virtual bool NothingToDo() { return false; }
    // Asked next when there is work: a descriptor that turns readable when the next tick would
    // find some (a keyboard's input report), or -1 to tick every period. The thread then sleeps
    // until the descriptor is readable, Wake or Stop, at most kInputWaitMs, and calls
    // InputArrived when the descriptor woke it.
    virtual int IdleInputFd() { return -1; }
    virtual void InputArrived() {}

private:
    void ThreadMain();
    void SleepOnInput(int inputFd);
    void JoinIfDone();

    std::thread m_thread;
    std::atomic<bool> m_running{false};
    bool m_loop = true;
    int m_periodMs = kDefaultPeriodMs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = true; // the done event
    bool m_wakeRequested = false; // Wake was called since the last check for work
    int m_wakeFd = -1; // eventfd that Wake and Stop signal, for a sleep on a descriptor
    int m_inputWaitMs = kInputWaitMs;
};

} // namespace kx
