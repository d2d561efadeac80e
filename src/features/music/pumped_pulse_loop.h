// A PulseAudio main loop that is only ever pumped, never waited in, by the one thread that owns
// it. PulseAudio's own loop wakes itself through a pipe whenever deferred work is queued, in
// case another thread sleeps in its poll; a loop nobody sleeps in needs none of that, so this
// one saves the pipe's write and its two reads on every fragment that arrives.
//
// It speaks the library's main loop interface (pa_mainloop_api): input and output watches,
// timers on the wall clock (what the library hands a loop that is not its own) and deferred
// calls. Whatever a callback frees is released, with its destroy callback, once the turn is
// over.
#pragma once

#include <memory>
#include <poll.h>
#include <pulse/mainloop-api.h>
#include <vector>

struct timeval;

namespace kx {

class PumpedPulseLoop
{
public:
    PumpedPulseLoop();
    ~PumpedPulseLoop();
    PumpedPulseLoop(const PumpedPulseLoop&) = delete;
    PumpedPulseLoop& operator=(const PumpedPulseLoop&) = delete;

    pa_mainloop_api* Api() { return &m_api; }

    // Runs everything that is due now: deferred calls, timers that are due, and the watches
    // whose descriptors are ready, turn after turn until a turn finds nothing (at most
    // maxTurns, so a server that floods the socket cannot hold the caller). Returns how many
    // callbacks ran.
    int Pump(int maxTurns);
    // Sleeps until there is something to pump (a watched descriptor ready, a timer due, deferred
    // work), extraFd is readable, or maxMs passed. Runs nothing.
    void Wait(int extraFd, int maxMs);

private:
    // The interface's functions; the events themselves are defined with them.
    static pa_io_event* IoNew(pa_mainloop_api* api, int fd, pa_io_event_flags_t events,
                              pa_io_event_cb_t callback, void* userdata);
    static void IoEnable(pa_io_event* watch, pa_io_event_flags_t events);
    static void IoFree(pa_io_event* watch);
    static void IoSetDestroy(pa_io_event* watch, pa_io_event_destroy_cb_t callback);
    static pa_time_event* TimeNew(pa_mainloop_api* api, const struct timeval* when,
                                  pa_time_event_cb_t callback, void* userdata);
    static void TimeRestart(pa_time_event* timer, const struct timeval* when);
    static void TimeFree(pa_time_event* timer);
    static void TimeSetDestroy(pa_time_event* timer, pa_time_event_destroy_cb_t callback);
    static pa_defer_event* DeferNew(pa_mainloop_api* api, pa_defer_event_cb_t callback, void* userdata);
    static void DeferEnable(pa_defer_event* deferred, int enabled);
    static void DeferFree(pa_defer_event* deferred);
    static void DeferSetDestroy(pa_defer_event* deferred, pa_defer_event_destroy_cb_t callback);
    static void Quit(pa_mainloop_api* api, int result);

    int RunDeferred();
    int RunDueTimers();
    int PollWatches();
    void Sweep(bool all);

    // The events of one kind: those in use, those let go of in this turn, and spare ones kept
    // for reuse (the library lets go of its socket watch and makes a new one for most packets it
    // reads, which would otherwise allocate every time).
    template <class Event> struct EventList
    {
        std::vector<std::unique_ptr<Event>> live;
        std::vector<std::unique_ptr<Event>> gone;
        std::vector<std::unique_ptr<Event>> spare;
    };

    pa_mainloop_api m_api{};
    EventList<pa_io_event> m_watches;
    EventList<pa_time_event> m_timers;
    EventList<pa_defer_event> m_deferred;
    std::vector<pollfd> m_pollFds; // one per live watch, in m_pollWatches' order
    std::vector<pa_io_event*> m_pollWatches;
    bool m_pollStale = true;
    bool m_anyDead = false;
};

} // namespace kx
