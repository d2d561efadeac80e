// The PulseAudio capture of the default output's monitor.
#include "features/music/pulse_capture.h"

#include "features/music/pumped_pulse_loop.h"

#include <algorithm>
#include <cstring>
#include <pulse/pulseaudio.h>

namespace kx {

namespace {

PulseCapture* Self(void* self)
{
    return static_cast<PulseCapture*>(self);
}

constexpr std::uint32_t kAnyLength = static_cast<std::uint32_t>(-1);

} // namespace

PulseCapture::PulseCapture(std::string server) : m_server(std::move(server)), m_ring(kRingValues)
{
}

PulseCapture::~PulseCapture()
{
    if (m_loop == nullptr)
        return;
    CloseStream();
    DropContext();
    if (m_retry != nullptr) {
        m_loop->Api()->time_free(m_retry);
        m_retry = nullptr;
    }
}

void PulseCapture::Start()
{
    if (m_loop != nullptr)
        return;
    m_loop = std::make_unique<PumpedPulseLoop>();
    Connect();
}

void PulseCapture::Pump()
{
    if (m_loop == nullptr)
        return;
    // Everything that is due, without waiting: socket data, deferred work, the retry timer. A
    // turn that dispatched something may have made more work due; the bound keeps a server that
    // floods the socket from holding the reader.
    constexpr int kMaxTurns = 64;
    m_loop->Pump(kMaxTurns);
}

void PulseCapture::WaitForNews(int wakeFd, int maxMs)
{
    if (m_loop != nullptr)
        m_loop->Wait(wakeFd, maxMs);
    else
        SampleSource::WaitForNews(wakeFd, maxMs);
}

void PulseCapture::SetResting(bool resting)
{
    if (resting == m_resting)
        return;
    m_resting = resting;
    // A stream not ready yet takes the state when it is (OnStreamState).
    if (m_stream != nullptr && pa_stream_get_state(m_stream) == PA_STREAM_READY) {
        if (pa_operation* op = pa_stream_cork(m_stream, resting ? 1 : 0, nullptr, nullptr))
            pa_operation_unref(op);
    }
}

std::string PulseCapture::MonitorName() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_monitor;
}

void PulseCapture::Connect()
{
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Kelvaronix music lighting");
#ifdef PA_PROP_CONTEXT_FORCE_DISABLE_SHM
    // The sound comes through the socket, not shared memory. A monitor's few hundred kilobytes a
    // second cost little to copy, while every shared block must be handed back to the server,
    // which wakes it (and switches this thread out) for every fragment.
    pa_proplist_sets(properties, PA_PROP_CONTEXT_FORCE_DISABLE_SHM, "yes");
#endif
    m_context = pa_context_new_with_proplist(m_loop->Api(), nullptr, properties);
    pa_proplist_free(properties);
    if (m_context == nullptr) {
        RetryLater();
        return;
    }
    pa_context_set_state_callback(m_context, &PulseCapture::OnContextState, this);
    if (pa_context_connect(m_context, m_server.empty() ? nullptr : m_server.c_str(), PA_CONTEXT_NOAUTOSPAWN,
                           nullptr) < 0) {
        m_status = CaptureStatus::NoSoundServer;
        DropContext();
        RetryLater();
    }
}

void PulseCapture::DropContext()
{
    if (m_context == nullptr)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

void PulseCapture::RetryLater()
{
    // The server went away or never answered: a fresh connection a little later, until it is
    // back.
    if (m_retry != nullptr)
        return;
    timeval when{};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, static_cast<pa_usec_t>(m_retryMs) * PA_USEC_PER_MSEC);
    m_retryMs = std::min(2 * m_retryMs, kRetryLongestMs);
    pa_mainloop_api* api = m_loop->Api();
    m_retry = api->time_new(api, &when, &PulseCapture::OnRetry, this);
}

void PulseCapture::OnRetry(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* self)
{
    PulseCapture& capture = *Self(self);
    api->time_free(event);
    capture.m_retry = nullptr;
    if (capture.m_context == nullptr)
        capture.Connect();
}

void PulseCapture::OnContextState(pa_context* context, void* self)
{
    PulseCapture& capture = *Self(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
        capture.m_retryMs = kRetryMs;
        pa_context_set_subscribe_callback(
            context,
            [](pa_context* c, pa_subscription_event_type_t type, std::uint32_t index, void* s) {
                OnEvent(c, static_cast<int>(type), index, s);
            },
            self);
        if (pa_operation* op = pa_context_subscribe(
                context,
                static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SINK),
                nullptr, nullptr))
            pa_operation_unref(op);
        capture.ResolveDefaultOutput();
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        capture.m_status = CaptureStatus::NoSoundServer;
        capture.CloseStream();
        capture.m_defaultSink.clear();
        capture.DropContext();
        capture.RetryLater();
        break;
    default:
        break;
    }
}

void PulseCapture::OnEvent(pa_context*, int type, std::uint32_t, void* self)
{
    // A change of the server (its default output among others) or of an output: look again
    // which output is the default; a new one is captured instead.
    const int facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SERVER || facility == PA_SUBSCRIPTION_EVENT_SINK)
        Self(self)->ResolveDefaultOutput();
}

void PulseCapture::ResolveDefaultOutput()
{
    if (m_context == nullptr)
        return;
    if (pa_operation* op = pa_context_get_server_info(m_context, &PulseCapture::OnServerInfo, this))
        pa_operation_unref(op);
}

void PulseCapture::OnServerInfo(pa_context* context, const pa_server_info* info, void* self)
{
    PulseCapture& capture = *Self(self);
    const std::string sink =
        info != nullptr && info->default_sink_name != nullptr ? info->default_sink_name : "";
    if (sink.empty()) {
        capture.m_defaultSink.clear();
        capture.CloseStream();
        capture.m_status = CaptureStatus::NoPlaybackDevice;
        return;
    }
    if (sink == capture.m_defaultSink && capture.m_stream != nullptr)
        return;
    capture.m_defaultSink = sink;
    // The output's own monitor, by name, as the server reports it.
    if (pa_operation* op =
            pa_context_get_sink_info_by_name(context, sink.c_str(), &PulseCapture::OnSinkInfo, self))
        pa_operation_unref(op);
}

void PulseCapture::OnSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* self)
{
    PulseCapture& capture = *Self(self);
    if (eol != 0 || info == nullptr)
        return;
    if (info->name == nullptr || capture.m_defaultSink != info->name || info->monitor_source_name == nullptr)
        return;
    if (capture.m_stream != nullptr && capture.MonitorName() == info->monitor_source_name)
        return;
    capture.OpenStream(info->monitor_source_name);
}

void PulseCapture::OpenStream(const std::string& monitor)
{
    CloseStream();
    const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, kRate, kChannels};
    m_stream = pa_stream_new(m_context, "Music lighting", &format, nullptr);
    if (m_stream == nullptr)
        return;
    pa_stream_set_state_callback(m_stream, &PulseCapture::OnStreamState, this);
    pa_stream_set_read_callback(m_stream, &PulseCapture::OnStreamRead, this);
    // 20 ms fragments: a sound still reaches the keys in some 30 ms (the visualizer reads only
    // once a frame anyway), while the server and this thread wake half as often as for 10 ms.
    pa_buffer_attr attributes{};
    attributes.maxlength = kAnyLength;
    attributes.tlength = kAnyLength;
    attributes.prebuf = kAnyLength;
    attributes.minreq = kAnyLength;
    attributes.fragsize =
        static_cast<std::uint32_t>(pa_usec_to_bytes(kFragmentMs * PA_USEC_PER_MSEC, &format));
    // Never moved elsewhere by the server: when this output goes, the stream ends rather than
    // being moved to another source, which could be a microphone.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE |
                                                      (m_resting ? PA_STREAM_START_CORKED : 0));
    if (pa_stream_connect_record(m_stream, monitor.c_str(), &attributes, flags) < 0) {
        CloseStream();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_monitor = monitor;
    }
    ++m_streamsOpened;
}

void PulseCapture::CloseStream()
{
    if (m_stream != nullptr) {
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_read_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_monitor.clear();
}

void PulseCapture::OnStreamState(pa_stream* stream, void* self)
{
    PulseCapture& capture = *Self(self);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        capture.m_status = CaptureStatus::Capturing;
        // Rest or reading may have changed while the stream was being made.
        if (pa_operation* op = pa_stream_cork(stream, capture.m_resting ? 1 : 0, nullptr, nullptr))
            pa_operation_unref(op);
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        // The output went away: whatever is the default now is captured instead.
        capture.CloseStream();
        capture.m_defaultSink.clear();
        capture.m_status = CaptureStatus::NoPlaybackDevice;
        capture.ResolveDefaultOutput();
        break;
    default:
        break;
    }
}

void PulseCapture::OnStreamRead(pa_stream*, std::size_t readable, void* self)
{
    Self(self)->TakeFragments(readable);
}

void PulseCapture::TakeFragments(std::size_t readable)
{
    const void* data = nullptr;
    std::size_t bytes = 0;
    // Peeked until what the server said is readable has been taken; no call is made to find
    // that nothing is left (every call into the library asks the kernel for the process id).
    std::size_t taken = 0;
    while (m_stream != nullptr && taken < readable) {
        if (pa_stream_peek(m_stream, &data, &bytes) < 0 || bytes == 0)
            return;
        // A hole (no data) carries no sound; it is dropped like any fragment.
        if (data != nullptr)
            Store(static_cast<const float*>(data), bytes / sizeof(float));
        pa_stream_drop(m_stream);
        taken += bytes;
    }
}

void PulseCapture::Store(const float* values, std::size_t count)
{
    const std::size_t size = m_ring.size();
    // More than the ring holds: only the newest values are kept.
    if (count > size) {
        values += count - size;
        count = size;
    }
    // Copied in at most two pieces (the ring wraps once); the oldest values make room.
    const std::size_t end = (m_ringStart + m_ringCount) % size;
    const std::size_t first = std::min(count, size - end);
    std::copy_n(values, first, m_ring.begin() + static_cast<std::ptrdiff_t>(end));
    std::copy_n(values + first, count - first, m_ring.begin());
    const std::size_t overflow = m_ringCount + count > size ? m_ringCount + count - size : 0;
    m_ringCount += count - overflow;
    m_ringStart = (m_ringStart + overflow) % size;
}

std::size_t PulseCapture::Read(float* values, std::size_t capacity)
{
    // The visualizer reads until nothing comes: the loop runs at the first call of such a
    // round, the others take what that brought.
    if (!m_roundPumped) {
        Pump();
        m_roundPumped = true;
    }
    const std::size_t count = std::min(capacity, m_ringCount);
    const std::size_t size = m_ring.size();
    const std::size_t first = std::min(count, size - m_ringStart);
    std::copy_n(m_ring.begin() + static_cast<std::ptrdiff_t>(m_ringStart), first, values);
    std::copy_n(m_ring.begin(), count - first, values + first);
    m_ringStart = (m_ringStart + count) % size;
    m_ringCount -= count;
    if (count == 0)
        m_roundPumped = false;
    return count;
}

} // namespace kx
