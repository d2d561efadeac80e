// Hearing what the PC plays on Linux: the monitor of the sound server's default output, captured
// through PulseAudio's asynchronous API (which PipeWire serves too, through pipewire-pulse). The
// capture follows a change of the default output, comes back when the server does, and asks for
// 20 ms fragments. It listens only to an output's monitor, never to a microphone.
//
// The capture has no thread of its own: its main loop (a PumpedPulseLoop) runs, without waiting,
// on the reader's thread when a round of reads begins (and in KeepAlive). The visualizer reads
// once a frame, so the fragments wait in the socket until then instead of waking a thread of
// their own a hundred times a second; what a frame sees is the same.
#pragma once

#include "features/music/sample_source.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct pa_context;
struct pa_server_info;
struct pa_sink_info;
struct pa_stream;
struct pa_time_event;
struct pa_mainloop_api;
struct timeval;

namespace kx {

class PumpedPulseLoop;

class PulseCapture final : public SampleSource
{
public:
    static constexpr int kRate = 48000;
    static constexpr int kChannels = 2;
    static constexpr int kFragmentMs = 20;
    // A missing sound server is asked again after this long, twice as long after each failed
    // attempt up to the longest, and at once as long again after a connection.
    static constexpr int kRetryMs = 1000;
    static constexpr int kRetryLongestMs = 5000;
    // What waits between two frames of the visualizer: a quarter of a second at most.
    static constexpr std::size_t kRingValues = kRate * kChannels / 4;

    // server: the server's address ("unix:/run/.../native"); empty for the user's own server.
    explicit PulseCapture(std::string server = {});
    ~PulseCapture() override;
    PulseCapture(const PulseCapture&) = delete;
    PulseCapture& operator=(const PulseCapture&) = delete;

    // Makes the main loop and starts the first connection. The connection proceeds as Read or
    // KeepAlive run the loop.
    void Start();

    // Moves the values that arrived. The first call of a round (the one after a call that
    // returned nothing) first runs what the main loop has pending; a reader takes everything
    // by calling until nothing comes, as the visualizer does.
    std::size_t Read(float* values, std::size_t capacity) override;
    void KeepAlive() override { Pump(); }
    // The sound server's socket and the loop's timers (the next connection attempt among them).
    void WaitForNews(int wakeFd, int maxMs) override;
    // Resting, the stream is corked: the server sends no sound, only its news.
    void SetResting(bool resting) override;
    CaptureStatus Status() const override { return m_status.load(); }
    // The monitor being captured now (empty when none).
    std::string MonitorName() const;
    // How many times a stream was opened (the first time included).
    int StreamsOpened() const { return m_streamsOpened.load(); }

private:
    // All of these run on the reader's thread (in the PulseAudio main loop's dispatch).
    void Pump();
    void Connect();
    void DropContext();
    void RetryLater();
    void ResolveDefaultOutput();
    void OpenStream(const std::string& monitor);
    void CloseStream();
    void TakeFragments(std::size_t readable);
    void Store(const float* values, std::size_t count);

    static void OnContextState(pa_context* context, void* self);
    static void OnEvent(pa_context* context, int type, std::uint32_t index, void* self);
    static void OnServerInfo(pa_context* context, const pa_server_info* info, void* self);
    static void OnSinkInfo(pa_context* context, const pa_sink_info* info, int eol, void* self);
    static void OnStreamState(pa_stream* stream, void* self);
    static void OnStreamRead(pa_stream* stream, std::size_t bytes, void* self);
    static void OnRetry(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when, void* self);

    std::string m_server;
    std::unique_ptr<PumpedPulseLoop> m_loop;
    pa_context* m_context = nullptr;
    int m_retryMs = kRetryMs;
    bool m_resting = false;
    pa_stream* m_stream = nullptr;
    pa_time_event* m_retry = nullptr;
    std::string m_defaultSink;
    std::atomic<CaptureStatus> m_status{CaptureStatus::Starting};
    std::atomic<int> m_streamsOpened{0};

    mutable std::mutex m_mutex; // the monitor's name (the ring is the reader's alone)
    std::string m_monitor;
    std::vector<float> m_ring;
    std::size_t m_ringStart = 0;
    std::size_t m_ringCount = 0;
    bool m_roundPumped = false; // the loop ran for this round of reads
};

} // namespace kx
