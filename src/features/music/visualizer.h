// The Visualizer: turns the sound into the 256-slot level spectrum and the 64 x 256 music picture.
// One frame: the spectrum decays, the new samples enter the history, a windowed 512-point real
// FFT of the history gives the levels, which are smoothed and drawn as the foreground effect
// over the background effect. The finished picture is published for the device worker without
// a lock; nothing is allocated per frame.
#pragma once

#include "features/music/level_image.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace kx {

class SampleSource;

namespace music {

inline constexpr int kHistory = 256;
inline constexpr int kTransform = 2 * kHistory; // the history is transformed stored twice
inline constexpr float kDecay = 0.8F;
inline constexpr int kSmoothingRadius = 8;
inline constexpr float kHueStep = 5.0F; // hue speed 500, over 100, per frame
inline constexpr int kInitialGain = 270;
inline constexpr int kInitialForeground = 17; // the running rainbow
inline constexpr int kInitialBackground = 0;
inline constexpr int kInitialBackgroundBrightness = 100;
inline constexpr int kForegroundBrightness = 100;
// Sensitivity levels 0 .. 5 and the sample gain each gives.
inline constexpr std::array<int, 6> kGainOfLevel = {100, 200, 300, 500, 800, 1000};
int GainOfLevel(int level);
// Background brightness levels 0 .. 5 give 0 .. 100.
inline constexpr int kBrightnessPerLevel = 20;
inline constexpr int kMaxLevel = 5;

} // namespace music

class Visualizer
{
public:
    Visualizer();
    ~Visualizer();
    Visualizer(const Visualizer&) = delete;
    Visualizer& operator=(const Visualizer&) = delete;

    // --- parameters; any thread, they take effect with the next frame ---
    void SetGain(int gain) { m_gain = gain; }
    void SetForegroundType(int type) { m_foreground = type; }
    void SetBackgroundType(int type) { m_background = type; }
    void SetBackgroundBrightness(int brightness) { m_backgroundBrightness = brightness; }
    int Gain() const { return m_gain; }
    int ForegroundType() const { return m_foreground; }
    int BackgroundType() const { return m_background; }
    int BackgroundBrightness() const { return m_backgroundBrightness; }

    // --- the visualizer thread ---
    // Takes interleaved float values: every four consecutive values make one history sample,
    // their mean times 2 times the gain. A group split across two calls is completed by the next.
    void TakeSamples(const float* values, std::size_t count);
    // One frame: decay, the source's new samples (if any), transform, levels, smoothing, the two
    // effects, the composed picture published, the hue moved on.
    void RunFrame(SampleSource* source);
    // The levels of the last frame (visualizer thread, or tests).
    const music::Spectrum& Levels() const { return m_levels; }
    float Hue() const { return m_hue; }

    // --- readers (the device worker): the last finished picture ---
    // Makes the newest finished picture the one Front() shows; false when none has been
    // finished since the last call (Front() stays as it was).
    bool TakeNewest();
    const music::LevelImage& Front() const { return m_images[static_cast<std::size_t>(m_readerIndex)]; }
    std::uint64_t FramesDone() const { return m_framesDone.load(); }

private:
    void PushSample(float value);
    void Transform();
    void TakeLevels();
    void Smooth();
    void Render();
    void Compose(music::LevelImage& out) const;
    void Publish();

    struct Fft;
    std::unique_ptr<Fft> m_fft;

    std::atomic<int> m_gain{music::kInitialGain};
    std::atomic<int> m_foreground{music::kInitialForeground};
    std::atomic<int> m_background{music::kInitialBackground};
    std::atomic<int> m_backgroundBrightness{music::kInitialBackgroundBrightness};

    // The history as a ring; the transform reads it oldest first.
    std::array<float, music::kHistory> m_history{};
    int m_historyNext = 0;
    float m_groupSum = 0;
    int m_groupCount = 0;
    std::array<float, music::kTransform> m_window{};
    std::array<float, music::kTransform> m_tilt{};
    std::array<float, music::kTransform> m_packed{};
    std::array<float, 1024> m_readBuffer{};
    music::Spectrum m_spectrum{};
    music::Spectrum m_levels{};
    float m_hue = 0;

    // Foreground and background, drawn again only when they change.
    music::LevelImage m_foregroundImage{};
    music::LevelImage m_backgroundImage{};
    struct Drawn
    {
        int type = -1;
        int brightness = -1;
        int hue = -1;
    };
    Drawn m_foregroundDrawn;
    Drawn m_backgroundDrawn;

    // Three pictures: the one being composed, the newest finished one, and the one the reader
    // holds. Finished pictures change hands through one atomic exchange, so the reader never
    // sees a picture while it is written.
    static constexpr int kFreshBit = 4;
    std::array<music::LevelImage, 3> m_images{};
    int m_writerIndex = 0;
    std::atomic<int> m_readyIndex{1};
    int m_readerIndex = 2;
    std::atomic<std::uint64_t> m_framesDone{0};
};

} // namespace kx
