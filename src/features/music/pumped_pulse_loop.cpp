// The pumped PulseAudio main loop: the library's events, kept in plain lists and run in turns.
#include "features/music/pumped_pulse_loop.h"

#include <algorithm>
#include <pulse/timeval.h>
#include <sys/time.h>

// The library declares its event types and leaves their making to the loop.
struct pa_io_event
{
    kx::PumpedPulseLoop* loop = nullptr;
    int fd = -1;
    pa_io_event_flags_t events = PA_IO_EVENT_NULL;
    pa_io_event_cb_t callback = nullptr;
    void* userdata = nullptr;
    pa_io_event_destroy_cb_t destroy = nullptr;
    bool dead = false;
};

struct pa_time_event
{
    kx::PumpedPulseLoop* loop = nullptr;
    bool enabled = false;
    timeval when{};
    pa_time_event_cb_t callback = nullptr;
    void* userdata = nullptr;
    pa_time_event_destroy_cb_t destroy = nullptr;
    bool dead = false;
};

struct pa_defer_event
{
    kx::PumpedPulseLoop* loop = nullptr;
    bool enabled = true;
    pa_defer_event_cb_t callback = nullptr;
    void* userdata = nullptr;
    pa_defer_event_destroy_cb_t destroy = nullptr;
    bool dead = false;
};

namespace kx {

namespace {

short PollEventsOf(pa_io_event_flags_t events)
{
    return static_cast<short>(((events & PA_IO_EVENT_INPUT) != 0 ? POLLIN : 0) |
                              ((events & PA_IO_EVENT_OUTPUT) != 0 ? POLLOUT : 0) |
                              ((events & PA_IO_EVENT_ERROR) != 0 ? POLLERR : 0) |
                              ((events & PA_IO_EVENT_HANGUP) != 0 ? POLLHUP : 0));
}

pa_io_event_flags_t LoopEventsOf(short revents)
{
    // A descriptor closed under the watch is an error of that watch.
    return static_cast<pa_io_event_flags_t>(((revents & POLLIN) != 0 ? PA_IO_EVENT_INPUT : 0) |
                                            ((revents & POLLOUT) != 0 ? PA_IO_EVENT_OUTPUT : 0) |
                                            ((revents & (POLLERR | POLLNVAL)) != 0 ? PA_IO_EVENT_ERROR : 0) |
                                            ((revents & POLLHUP) != 0 ? PA_IO_EVENT_HANGUP : 0));
}

PumpedPulseLoop& LoopOf(pa_mainloop_api* api)
{
    return *static_cast<PumpedPulseLoop*>(api->userdata);
}

// A spare event when there is one, else a new one, set to `initial` and put in use.
template <class Event, class List> Event* PutInUse(List& list, const Event& initial)
{
    std::unique_ptr<Event> event;
    if (list.spare.empty()) {
        event = std::make_unique<Event>();
    } else {
        event = std::move(list.spare.back());
        list.spare.pop_back();
    }
    *event = initial;
    list.live.push_back(std::move(event));
    return list.live.back().get();
}

// Moves the events let go of (every one, when `all`) out of use; the others keep their order.
// True when any went.
template <class List> bool TakeOutOfUse(List& list, bool all)
{
    std::size_t kept = 0;
    for (auto& event : list.live) {
        if (all || event->dead)
            list.gone.push_back(std::move(event));
        else
            list.live[kept++].swap(event);
    }
    list.live.resize(kept);
    return !list.gone.empty();
}

// Tells the owner of each event taken out of use, then keeps the event for reuse.
template <class List> void Release(List& list, pa_mainloop_api* api)
{
    for (auto& event : list.gone) {
        if (event->destroy != nullptr)
            event->destroy(api, event.get(), event->userdata);
        list.spare.push_back(std::move(event));
    }
    list.gone.clear();
}

} // namespace

PumpedPulseLoop::PumpedPulseLoop()
{
    m_api.userdata = this;
    m_api.io_new = &IoNew;
    m_api.io_enable = &IoEnable;
    m_api.io_free = &IoFree;
    m_api.io_set_destroy = &IoSetDestroy;
    m_api.time_new = &TimeNew;
    m_api.time_restart = &TimeRestart;
    m_api.time_free = &TimeFree;
    m_api.time_set_destroy = &TimeSetDestroy;
    m_api.defer_new = &DeferNew;
    m_api.defer_enable = &DeferEnable;
    m_api.defer_free = &DeferFree;
    m_api.defer_set_destroy = &DeferSetDestroy;
    m_api.quit = &Quit;
}

PumpedPulseLoop::~PumpedPulseLoop()
{
    // Whatever the library left behind is let go of as it would be when freed.
    Sweep(true);
}

int PumpedPulseLoop::Pump(int maxTurns)
{
    int ran = 0;
    for (int turn = 0; turn < maxTurns; ++turn) {
        ran += RunDeferred();
        ran += RunDueTimers();
        const int ready = PollWatches();
        ran += ready;
        Sweep(false);
        // A turn that read nothing and left no deferred work ends the pump; what becomes due
        // later waits for the next one.
        const bool deferredLeft = std::any_of(m_deferred.live.begin(), m_deferred.live.end(),
                                              [](const auto& d) { return d->enabled && !d->dead; });
        if (ready == 0 && !deferredLeft)
            break;
    }
    return ran;
}

int PumpedPulseLoop::RunDeferred()
{
    // Callbacks may add deferred work; that runs in the next turn.
    int ran = 0;
    const std::size_t count = m_deferred.live.size();
    for (std::size_t i = 0; i < count; ++i) {
        pa_defer_event* deferred = m_deferred.live[i].get();
        if (deferred->dead || !deferred->enabled)
            continue;
        deferred->callback(&m_api, deferred, deferred->userdata);
        ++ran;
    }
    return ran;
}

int PumpedPulseLoop::RunDueTimers()
{
    int ran = 0;
    timeval now{};
    bool haveNow = false;
    const std::size_t count = m_timers.live.size();
    for (std::size_t i = 0; i < count; ++i) {
        pa_time_event* timer = m_timers.live[i].get();
        if (timer->dead || !timer->enabled)
            continue;
        if (!haveNow) {
            pa_gettimeofday(&now);
            haveNow = true;
        }
        if (pa_timeval_cmp(&timer->when, &now) > 0)
            continue;
        // Due once: the callback restarts it when it wants it again.
        timer->enabled = false;
        const timeval when = timer->when;
        timer->callback(&m_api, timer, &when, timer->userdata);
        ++ran;
    }
    return ran;
}

void PumpedPulseLoop::Wait(int extraFd, int maxMs)
{
    long long timeoutMs = maxMs;
    for (const auto& deferred : m_deferred.live) {
        if (!deferred->dead && deferred->enabled)
            timeoutMs = 0;
    }
    timeval now{};
    pa_gettimeofday(&now);
    for (const auto& timer : m_timers.live) {
        if (timer->dead || !timer->enabled)
            continue;
        const pa_usec_t left =
            pa_timeval_cmp(&timer->when, &now) > 0 ? pa_timeval_diff(&timer->when, &now) : 0;
        timeoutMs = std::min<long long>(timeoutMs, static_cast<long long>((left + 999) / 1000));
    }
    std::vector<pollfd> fds;
    for (const auto& watch : m_watches.live) {
        if (!watch->dead)
            fds.push_back(pollfd{watch->fd, PollEventsOf(watch->events), 0});
    }
    if (extraFd >= 0)
        fds.push_back(pollfd{extraFd, POLLIN, 0});
    ::poll(fds.data(), fds.size(), static_cast<int>(timeoutMs));
}

int PumpedPulseLoop::PollWatches()
{
    if (m_pollStale) {
        m_pollFds.clear();
        m_pollWatches.clear();
        for (const auto& watch : m_watches.live) {
            if (watch->dead)
                continue;
            m_pollFds.push_back(pollfd{watch->fd, PollEventsOf(watch->events), 0});
            m_pollWatches.push_back(watch.get());
        }
        m_pollStale = false;
    }
    if (m_pollFds.empty() || poll(m_pollFds.data(), m_pollFds.size(), 0) <= 0)
        return 0;
    int ran = 0;
    for (std::size_t i = 0; i < m_pollFds.size(); ++i) {
        pollfd& entry = m_pollFds[i];
        pa_io_event* watch = m_pollWatches[i];
        const short revents = entry.revents;
        entry.revents = 0;
        // A callback before this one may have let the watch go.
        if (revents == 0 || watch->dead)
            continue;
        watch->callback(&m_api, watch, watch->fd, LoopEventsOf(revents), watch->userdata);
        ++ran;
    }
    return ran;
}

void PumpedPulseLoop::Sweep(bool all)
{
    if (!m_anyDead && !all)
        return;
    m_anyDead = false;
    // All are taken out of the lists before any owner is told, so a destroy callback finds the
    // lists whole.
    if (TakeOutOfUse(m_watches, all))
        m_pollStale = true;
    TakeOutOfUse(m_timers, all);
    TakeOutOfUse(m_deferred, all);
    Release(m_watches, &m_api);
    Release(m_timers, &m_api);
    Release(m_deferred, &m_api);
}

pa_io_event* PumpedPulseLoop::IoNew(pa_mainloop_api* api, int fd, pa_io_event_flags_t events,
                                    pa_io_event_cb_t callback, void* userdata)
{
    PumpedPulseLoop& loop = LoopOf(api);
    loop.m_pollStale = true;
    return PutInUse(loop.m_watches, pa_io_event{&loop, fd, events, callback, userdata, nullptr, false});
}

void PumpedPulseLoop::IoEnable(pa_io_event* watch, pa_io_event_flags_t events)
{
    watch->events = events;
    watch->loop->m_pollStale = true;
}

void PumpedPulseLoop::IoFree(pa_io_event* watch)
{
    watch->dead = true;
    watch->loop->m_anyDead = true;
    watch->loop->m_pollStale = true;
}

void PumpedPulseLoop::IoSetDestroy(pa_io_event* watch, pa_io_event_destroy_cb_t callback)
{
    watch->destroy = callback;
}

pa_time_event* PumpedPulseLoop::TimeNew(pa_mainloop_api* api, const struct timeval* when,
                                        pa_time_event_cb_t callback, void* userdata)
{
    PumpedPulseLoop& loop = LoopOf(api);
    pa_time_event* timer =
        PutInUse(loop.m_timers, pa_time_event{&loop, false, {}, callback, userdata, nullptr, false});
    TimeRestart(timer, when);
    return timer;
}

void PumpedPulseLoop::TimeRestart(pa_time_event* timer, const struct timeval* when)
{
    // No time at all stops the timer.
    timer->enabled = when != nullptr;
    if (when != nullptr)
        timer->when = *when;
}

void PumpedPulseLoop::TimeFree(pa_time_event* timer)
{
    timer->dead = true;
    timer->loop->m_anyDead = true;
}

void PumpedPulseLoop::TimeSetDestroy(pa_time_event* timer, pa_time_event_destroy_cb_t callback)
{
    timer->destroy = callback;
}

pa_defer_event* PumpedPulseLoop::DeferNew(pa_mainloop_api* api, pa_defer_event_cb_t callback, void* userdata)
{
    PumpedPulseLoop& loop = LoopOf(api);
    return PutInUse(loop.m_deferred, pa_defer_event{&loop, true, callback, userdata, nullptr, false});
}

void PumpedPulseLoop::DeferEnable(pa_defer_event* deferred, int enabled)
{
    deferred->enabled = enabled != 0;
}

void PumpedPulseLoop::DeferFree(pa_defer_event* deferred)
{
    deferred->dead = true;
    deferred->loop->m_anyDead = true;
}

void PumpedPulseLoop::DeferSetDestroy(pa_defer_event* deferred, pa_defer_event_destroy_cb_t callback)
{
    deferred->destroy = callback;
}

void PumpedPulseLoop::Quit(pa_mainloop_api*, int)
{
    // Nothing runs this loop but its pumps; there is nothing to leave.
}

} // namespace kx
