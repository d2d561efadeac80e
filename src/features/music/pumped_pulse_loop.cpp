// The pumped PulseAudio main loop: the library's events, kept in plain lists and run in turns.
#include "features/music/pumped_pulse_loop.h"

#include <pulse/timeval.h>

#include <sys/time.h>

#include <algorithm>
#include <iterator>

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
        const bool deferredLeft = std::any_of(m_deferred.begin(), m_deferred.end(),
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
    const std::size_t count = m_deferred.size();
    for (std::size_t i = 0; i < count; ++i) {
        pa_defer_event* deferred = m_deferred[i].get();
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
    const std::size_t count = m_timers.size();
    for (std::size_t i = 0; i < count; ++i) {
        pa_time_event* timer = m_timers[i].get();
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

int PumpedPulseLoop::PollWatches()
{
    if (m_pollStale) {
        m_pollFds.clear();
        m_pollWatches.clear();
        for (const auto& watch : m_watches) {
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
    // Taken out of the lists first, so a destroy callback finds the lists whole.
    std::vector<std::unique_ptr<pa_io_event>> watches;
    std::vector<std::unique_ptr<pa_time_event>> timers;
    std::vector<std::unique_ptr<pa_defer_event>> deferred;
    auto takeDead = [all](auto& from, auto& into) {
        const auto firstGone =
            std::stable_partition(from.begin(), from.end(), [all](const auto& e) { return !all && !e->dead; });
        std::move(firstGone, from.end(), std::back_inserter(into));
        from.erase(firstGone, from.end());
    };
    takeDead(m_watches, watches);
    takeDead(m_timers, timers);
    takeDead(m_deferred, deferred);
    if (!watches.empty())
        m_pollStale = true;
    for (auto& watch : watches)
        if (watch->destroy != nullptr)
            watch->destroy(&m_api, watch.get(), watch->userdata);
    for (auto& timer : timers)
        if (timer->destroy != nullptr)
            timer->destroy(&m_api, timer.get(), timer->userdata);
    for (auto& d : deferred)
        if (d->destroy != nullptr)
            d->destroy(&m_api, d.get(), d->userdata);
}

pa_io_event* PumpedPulseLoop::IoNew(pa_mainloop_api* api, int fd, pa_io_event_flags_t events,
                                    pa_io_event_cb_t callback, void* userdata)
{
    PumpedPulseLoop& loop = LoopOf(api);
    auto watch = std::make_unique<pa_io_event>();
    *watch = pa_io_event{&loop, fd, events, callback, userdata, nullptr, false};
    loop.m_watches.push_back(std::move(watch));
    loop.m_pollStale = true;
    return loop.m_watches.back().get();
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

pa_time_event* PumpedPulseLoop::TimeNew(pa_mainloop_api* api, const struct timeval* when, pa_time_event_cb_t callback,
                                        void* userdata)
{
    PumpedPulseLoop& loop = LoopOf(api);
    auto timer = std::make_unique<pa_time_event>();
    timer->loop = &loop;
    timer->callback = callback;
    timer->userdata = userdata;
    loop.m_timers.push_back(std::move(timer));
    TimeRestart(loop.m_timers.back().get(), when);
    return loop.m_timers.back().get();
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
    auto deferred = std::make_unique<pa_defer_event>();
    *deferred = pa_defer_event{&loop, true, callback, userdata, nullptr, false};
    loop.m_deferred.push_back(std::move(deferred));
    return loop.m_deferred.back().get();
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
