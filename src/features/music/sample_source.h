// Where the music picture's sound comes from: what the PC plays, as 32-bit float values
// (interleaved stereo), handed over from the capture thread to the visualizer.
#pragma once

#include <cstddef>

namespace kx {

// What the capture can say about itself; the lighting page shows it beside the music controls.
enum class CaptureStatus
{
    Starting,         // not connected yet
    NoSoundServer,    // no sound server answers (music lighting sees only silence)
    NoPlaybackDevice, // the server has no default output to listen to
    Capturing,        // listening to the default output
};

class SampleSource
{
public:
    virtual ~SampleSource() = default;
    // Moves up to `capacity` values that arrived into `values`; returns how many. Never waits.
    // A reader takes what has arrived by calling until it returns 0; a source may look for new
    // values only at the first call after that.
    virtual std::size_t Read(float* values, std::size_t capacity) = 0;
    // Called by the reader's thread while it reads nothing (the music mode is off), so that a
    // source serviced by its reader keeps its connection going. Never waits.
    virtual void KeepAlive() {}
    // How long the reader may rest between KeepAlive calls while it reads nothing: long while
    // the source only waits to ask a missing sound server again, short while a connection is
    // being made or kept (its news waits in the socket until then).
    virtual int KeepAliveIntervalMs() const { return kKeepAliveMs; }
    static constexpr int kKeepAliveMs = 500;
    static constexpr int kKeepAliveWithoutServerMs = 5000;
    virtual CaptureStatus Status() const = 0;
};

} // namespace kx
