// Where the music picture's sound comes from: what the PC plays, as 32-bit float values
// (interleaved stereo), handed over from the capture thread to the visualizer.
#pragma once

#include <cstddef>
#include <poll.h>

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
    // Called by the reader's thread while it reads nothing, between KeepAlive calls: sleeps
    // until the source has news to look after (KeepAlive is due), wakeFd is readable, or maxMs
    // passed. A source with nothing of its own to wait for just waits for wakeFd.
    virtual void WaitForNews(int wakeFd, int maxMs) { WaitOn(wakeFd, maxMs); }
    // The reader's thread: it reads nothing for a while (resting), or reads again. A resting
    // source may stop its sound arriving, so that only news wakes the reader.
    virtual void SetResting(bool /*resting*/) {}
    // Sleeps until the descriptor is readable or maxMs passed.
    static void WaitOn(int fd, int maxMs)
    {
        pollfd wake{fd, POLLIN, 0};
        ::poll(&wake, fd >= 0 ? 1 : 0, maxMs);
    }
    virtual CaptureStatus Status() const = 0;
};

} // namespace kx
