// A sample source the tests fill, and a tone generator in the capture's format (48 kHz stereo
// float, so every four values make one history sample of a 24 kHz history).
#pragma once

#include "features/music/sample_source.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kx::test {

inline constexpr double kCaptureRate = 48000;
// One FFT bin of the 512-point transform of the 24 kHz history.
inline constexpr double kBinHz = kCaptureRate / 2 / 512;

class FedSource final : public SampleSource
{
public:
    std::size_t Read(float* values, std::size_t capacity) override
    {
        const std::size_t count = std::min(capacity, pending.size() - taken);
        std::copy_n(pending.begin() + static_cast<std::ptrdiff_t>(taken), count, values);
        taken += count;
        if (taken == pending.size()) {
            pending.clear();
            taken = 0;
        }
        return count;
    }
    CaptureStatus Status() const override { return CaptureStatus::Capturing; }

    // Stereo frames of a sine (amplitude 0 .. 1), or of silence at amplitude 0.
    void Tone(double hz, double amplitude, int frames)
    {
        for (int n = 0; n < frames; ++n) {
            const auto v = static_cast<float>(amplitude * std::sin(2 * 3.14159265358979 * hz * (phase + n) / kCaptureRate));
            pending.push_back(v);
            pending.push_back(v);
        }
        phase += frames;
    }

    std::vector<float> pending;
    std::size_t taken = 0;
    long phase = 0;
};

} // namespace kx::test
