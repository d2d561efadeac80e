// The pumped PulseAudio loop as the library uses it: watches that fire only when their descriptor
// is ready, timers that fire once when due, deferred calls that run while enabled, and events
// let go of inside their own callbacks, destroyed once and only after the turn.
#include "features/music/pumped_pulse_loop.h"

#include <pulse/timeval.h>

#include <unistd.h>

#include <gtest/gtest.h>

namespace kx::test {
namespace {

struct Pipe
{
    Pipe() { EXPECT_EQ(pipe(fds), 0); }
    ~Pipe()
    {
        close(fds[0]);
        close(fds[1]);
    }
    void Put() const { ASSERT_EQ(write(fds[1], "x", 1), 1); }
    void Take() const
    {
        char c = 0;
        ASSERT_EQ(read(fds[0], &c, 1), 1);
    }
    int fds[2]{-1, -1};
};

// What the callbacks saw, kept where the events' user data points.
struct Seen
{
    int calls = 0;
    int destroyed = 0;
    pa_mainloop_api* api = nullptr;
    pa_io_event_flags_t events = PA_IO_EVENT_NULL;
};

Seen& SeenOf(void* userdata)
{
    return *static_cast<Seen*>(userdata);
}

timeval FromNow(int ms)
{
    timeval when{};
    pa_gettimeofday(&when);
    if (ms >= 0)
        pa_timeval_add(&when, static_cast<pa_usec_t>(ms) * PA_USEC_PER_MSEC);
    else
        pa_timeval_sub(&when, static_cast<pa_usec_t>(-ms) * PA_USEC_PER_MSEC);
    return when;
}

TEST(PumpedPulseLoop, AWatchFiresOnlyWhileItsDescriptorIsReady)
{
    PumpedPulseLoop loop;
    pa_mainloop_api* api = loop.Api();
    Pipe pipe;
    Seen seen;
    pa_io_event* watch = api->io_new(
        api, pipe.fds[0], PA_IO_EVENT_INPUT,
        [](pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t events, void* s) {
            SeenOf(s).calls++;
            SeenOf(s).events = events;
        },
        &seen);

    loop.Pump(8);
    EXPECT_EQ(seen.calls, 0) << "nothing to read yet";
    pipe.Put();
    loop.Pump(8);
    EXPECT_GE(seen.calls, 1);
    EXPECT_EQ(seen.events, PA_IO_EVENT_INPUT);
    // The callback did not read: the pump stops at its bound instead of running forever.
    EXPECT_LE(seen.calls, 8);

    // Watching for nothing: readable data no longer calls it.
    api->io_enable(watch, PA_IO_EVENT_NULL);
    const int before = seen.calls;
    loop.Pump(8);
    EXPECT_EQ(seen.calls, before);
    pipe.Take();
    api->io_free(watch);
}

TEST(PumpedPulseLoop, ATimerFiresOnceWhenDueAndAgainWhenRestarted)
{
    PumpedPulseLoop loop;
    pa_mainloop_api* api = loop.Api();
    Seen seen;
    const timeval later = FromNow(60000);
    pa_time_event* timer = api->time_new(
        api, &later, [](pa_mainloop_api*, pa_time_event*, const timeval*, void* s) { SeenOf(s).calls++; }, &seen);
    loop.Pump(8);
    EXPECT_EQ(seen.calls, 0) << "not due for a minute";

    const timeval past = FromNow(-5);
    api->time_restart(timer, &past);
    loop.Pump(8);
    loop.Pump(8);
    EXPECT_EQ(seen.calls, 1) << "a due timer fires once, not on every pump";

    api->time_restart(timer, &past);
    loop.Pump(8);
    EXPECT_EQ(seen.calls, 2);

    api->time_restart(timer, &past);
    api->time_restart(timer, nullptr);
    loop.Pump(8);
    EXPECT_EQ(seen.calls, 2) << "no time stops it";
    api->time_free(timer);
}

TEST(PumpedPulseLoop, DeferredWorkRunsWhileEnabled)
{
    PumpedPulseLoop loop;
    pa_mainloop_api* api = loop.Api();
    Seen seen;
    seen.api = api;
    // Runs three times, then turns itself off, as the library's queues do once drained.
    pa_defer_event* deferred = api->defer_new(
        api,
        [](pa_mainloop_api* a, pa_defer_event* d, void* s) {
            if (++SeenOf(s).calls >= 3)
                a->defer_enable(d, 0);
        },
        &seen);
    loop.Pump(64);
    EXPECT_EQ(seen.calls, 3) << "one pump runs it until it has nothing left";
    loop.Pump(64);
    EXPECT_EQ(seen.calls, 3);
    api->defer_enable(deferred, 1);
    loop.Pump(64);
    EXPECT_EQ(seen.calls, 4) << "enabled again, it runs again (and stops itself at once this time)";
}

TEST(PumpedPulseLoop, EventsLetGoOfInTheirOwnCallbacksAreDestroyedOnceAfterTheTurn)
{
    Pipe pipe;
    pipe.Put();
    Seen watchSeen;
    Seen timerSeen;
    Seen deferredSeen;
    {
        PumpedPulseLoop loop;
        pa_mainloop_api* api = loop.Api();
        pa_io_event* watch = api->io_new(
            api, pipe.fds[0], PA_IO_EVENT_INPUT,
            [](pa_mainloop_api* a, pa_io_event* e, int, pa_io_event_flags_t, void* s) {
                SeenOf(s).calls++;
                a->io_free(e);
            },
            &watchSeen);
        api->io_set_destroy(watch, [](pa_mainloop_api*, pa_io_event*, void* s) { SeenOf(s).destroyed++; });

        const timeval past = FromNow(-1);
        pa_time_event* timer = api->time_new(
            api, &past,
            [](pa_mainloop_api* a, pa_time_event* e, const timeval*, void* s) {
                SeenOf(s).calls++;
                a->time_free(e);
            },
            &timerSeen);
        api->time_set_destroy(timer, [](pa_mainloop_api*, pa_time_event*, void* s) { SeenOf(s).destroyed++; });

        pa_defer_event* deferred = api->defer_new(
            api,
            [](pa_mainloop_api* a, pa_defer_event* e, void* s) {
                SeenOf(s).calls++;
                a->defer_free(e);
            },
            &deferredSeen);
        api->defer_set_destroy(deferred, [](pa_mainloop_api*, pa_defer_event*, void* s) { SeenOf(s).destroyed++; });

        loop.Pump(8);
        loop.Pump(8);
        for (const Seen* seen : {&watchSeen, &timerSeen, &deferredSeen}) {
            EXPECT_EQ(seen->calls, 1) << "a freed event is never called again";
            EXPECT_EQ(seen->destroyed, 1);
        }
    }
    for (const Seen* seen : {&watchSeen, &timerSeen, &deferredSeen})
        EXPECT_EQ(seen->destroyed, 1) << "and not destroyed a second time with the loop";
}

// The library lets go of its socket watch and makes a new one for most packets; the loop keeps
// the old ones for reuse, and a reused one must carry nothing of its past.
TEST(PumpedPulseLoop, AnEventMadeAfterAnotherWasLetGoOfStartsAfresh)
{
    PumpedPulseLoop loop;
    pa_mainloop_api* api = loop.Api();
    Pipe quiet;
    Pipe ready;
    ready.Put();
    Seen first;
    Seen second;
    const auto count = [](pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void* s) { SeenOf(s).calls++; };
    const auto destroyed = [](pa_mainloop_api*, pa_io_event*, void* s) { SeenOf(s).destroyed++; };
    for (int round = 0; round < 3; ++round) {
        pa_io_event* old = api->io_new(api, ready.fds[0], PA_IO_EVENT_INPUT, count, &first);
        api->io_set_destroy(old, destroyed);
        api->io_free(old);
        loop.Pump(1);
        // Made again on another descriptor, with no destroy callback of its own.
        pa_io_event* fresh = api->io_new(api, quiet.fds[0], PA_IO_EVENT_INPUT, count, &second);
        loop.Pump(1);
        api->io_free(fresh);
        loop.Pump(1);
    }
    EXPECT_EQ(first.calls, 0) << "a watch let go of before the pump is never called";
    EXPECT_EQ(first.destroyed, 3);
    EXPECT_EQ(second.calls, 0) << "the fresh watch looks at its own, quiet, descriptor";
    EXPECT_EQ(second.destroyed, 0) << "and has no destroy callback left from the old one";

    Seen timerSeen;
    const timeval past = FromNow(-1);
    pa_time_event* timer = api->time_new(
        api, &past, [](pa_mainloop_api*, pa_time_event*, const timeval*, void* s) { SeenOf(s).calls++; }, &timerSeen);
    api->time_free(timer);
    loop.Pump(1);
    pa_time_event* stopped = api->time_new(
        api, nullptr, [](pa_mainloop_api*, pa_time_event*, const timeval*, void* s) { SeenOf(s).calls++; }, &timerSeen);
    loop.Pump(4);
    EXPECT_EQ(timerSeen.calls, 0) << "a timer made without a time is stopped, whatever it was before";
    api->time_free(stopped);
}

TEST(PumpedPulseLoop, WhatTheLibraryLeavesIsDestroyedWithTheLoop)
{
    Pipe pipe;
    Seen seen;
    {
        PumpedPulseLoop loop;
        pa_mainloop_api* api = loop.Api();
        // One let go of but never swept by a pump, one still in use.
        pa_io_event* watch = api->io_new(
            api, pipe.fds[0], PA_IO_EVENT_INPUT, [](pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void*) {},
            &seen);
        api->io_set_destroy(watch, [](pa_mainloop_api*, pa_io_event*, void* s) { SeenOf(s).destroyed++; });
        api->io_free(watch);
        pa_defer_event* deferred =
            api->defer_new(api, [](pa_mainloop_api* a, pa_defer_event* d, void*) { a->defer_enable(d, 0); }, &seen);
        api->defer_set_destroy(deferred, [](pa_mainloop_api*, pa_defer_event*, void* s) { SeenOf(s).destroyed++; });
    }
    EXPECT_EQ(seen.destroyed, 2);
}

} // namespace
} // namespace kx::test
