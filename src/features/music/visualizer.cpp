// The Visualizer's frame: history, window and real FFT, levels, smoothing, effects and the
// composed picture.
#include "features/music/visualizer.h"

#include "features/music/music_effects.h"
#include "features/music/sample_source.h"

#include <kissfft/kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kx {

using namespace music;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kGroup = 4; // float values per history sample
constexpr int kLevelBins = 64;
constexpr float kLevelLogWeight = 0.5F;
constexpr float kLevelLinearWeight = 0.9F;
constexpr float kLevelLogScale = 1.1F;
constexpr float kBarOffset = 0.05F;

} // namespace

int music::GainOfLevel(int level)
{
    return kGainOfLevel[static_cast<std::size_t>(std::clamp(level, 0, kMaxLevel))];
}

// The real transform of the 512 values, from the distribution's KissFFT; its output buffers are
// made once.
struct Visualizer::Fft
{
    Fft() : config(kiss_fftr_alloc(kTransform, 0, nullptr, nullptr)) {}
    ~Fft() { kiss_fftr_free(config); }
    Fft(const Fft&) = delete;
    Fft& operator=(const Fft&) = delete;

    kiss_fftr_cfg config;
    std::array<kiss_fft_scalar, kTransform> input{};
    std::array<kiss_fft_cpx, kTransform / 2 + 1> output{};
};

Visualizer::Visualizer() : m_fft(std::make_unique<Fft>())
{
    for (int k = 0; k < kHistory; ++k) {
        m_window[static_cast<std::size_t>(k)] = static_cast<float>((1 - std::cos(2 * kPi * k / kHistory)) / 2);
        m_tilt[static_cast<std::size_t>(k)] = static_cast<float>(0.04 + 0.5 * k / kHistory);
    }
}

Visualizer::~Visualizer() = default;

void Visualizer::PushSample(float value)
{
    m_history[static_cast<std::size_t>(m_historyNext)] = value;
    m_historyNext = (m_historyNext + 1) % kHistory;
}

void Visualizer::TakeSamples(const float* values, std::size_t count)
{
    const float scale = 0.25F * 2.0F * static_cast<float>(m_gain.load());
    for (std::size_t n = 0; n < count; ++n) {
        m_groupSum += values[n];
        if (++m_groupCount == kGroup) {
            PushSample(m_groupSum * scale);
            m_groupSum = 0;
            m_groupCount = 0;
        }
    }
}

void Visualizer::RunFrame(SampleSource* source)
{
    for (float& s : m_spectrum)
        s *= kDecay;
    if (source != nullptr) {
        std::size_t got = 0;
        while ((got = source->Read(m_readBuffer.data(), m_readBuffer.size())) > 0)
            TakeSamples(m_readBuffer.data(), got);
    }
    Transform();
    TakeLevels();
    Smooth();
    m_levels = m_spectrum;
    if (m_hue >= 360)
        m_hue = 0;
    else if (m_hue < 0)
        m_hue = 360;
    Render();
    Compose(m_images[static_cast<std::size_t>(m_writerIndex)]);
    Publish();
    m_hue += kHueStep;
}

void Visualizer::Transform()
{
    // The history oldest first, windowed in the first half and as it is in the second.
    for (int k = 0; k < kHistory; ++k) {
        const float sample = m_history[static_cast<std::size_t>((m_historyNext + k) % kHistory)];
        m_fft->input[static_cast<std::size_t>(k)] = sample * m_window[static_cast<std::size_t>(k)];
        m_fft->input[static_cast<std::size_t>(k + kHistory)] = sample;
    }
    kiss_fftr(m_fft->config, m_fft->input.data(), m_fft->output.data());
    // Packed as the levels read it: the DC term, the Nyquist term, then bin k at 2k and 2k + 1,
    // every value over 512.
    constexpr float kScale = 1.0F / kTransform;
    m_packed[0] = m_fft->output[0].r * kScale;
    m_packed[1] = m_fft->output[kTransform / 2].r * kScale;
    for (int k = 1; k < kTransform / 2; ++k) {
        m_packed[static_cast<std::size_t>(2 * k)] = m_fft->output[static_cast<std::size_t>(k)].r * kScale;
        m_packed[static_cast<std::size_t>(2 * k + 1)] = m_fft->output[static_cast<std::size_t>(k)].i * kScale;
    }
    m_packed[1] = m_packed[3];
    for (int k = 0; k < kHistory; ++k)
        m_packed[static_cast<std::size_t>(k)] *= m_tilt[static_cast<std::size_t>(k)];
}

void Visualizer::TakeLevels()
{
    for (int k = 0; k < kLevelBins; ++k) {
        const float re = m_packed[static_cast<std::size_t>(2 * k)];
        const float im = m_packed[static_cast<std::size_t>(2 * k + 1)];
        const float m = std::sqrt(re * re + im * im);
        // Nothing at all in a bin reaches no level (the logarithm of 0 is minus infinity).
        const float v = m > 0 ? std::min(1.0F, kLevelLogWeight * std::log10(kLevelLogScale * m) + kLevelLinearWeight * m)
                              : -std::numeric_limits<float>::infinity();
        float& slot = m_spectrum[static_cast<std::size_t>(4 * k)];
        slot = std::max(0.0F, std::max(slot, v));
        for (int d = 1; d < 4; ++d)
            m_spectrum[static_cast<std::size_t>(4 * k + d)] = slot;
    }
}

void Visualizer::Smooth()
{
    Spectrum& s = m_spectrum;
    constexpr int r = kSmoothingRadius;
    // The edges: the mean of what lies within reach, both ends from the values as they stand.
    for (int i = 0; i < r; ++i) {
        float left = 0;
        float right = 0;
        for (int j = 0; j <= i + r; ++j) {
            left += s[static_cast<std::size_t>(j)];
            right += s[static_cast<std::size_t>(kSlots - 1 - j)];
        }
        const float count = static_cast<float>(i + r + 1);
        s[static_cast<std::size_t>(i)] = left / count;
        s[static_cast<std::size_t>(kSlots - 1 - i)] = right / count;
    }
    // In place, so the left neighbours are already smoothed.
    for (int i = r; i < kSlots - r; ++i) {
        float sum = s[static_cast<std::size_t>(i)];
        for (int j = 1; j <= r; ++j)
            sum += s[static_cast<std::size_t>(i - j)] + s[static_cast<std::size_t>(i + j)];
        s[static_cast<std::size_t>(i)] = sum / (2 * r + 1);
    }
}

void Visualizer::Render()
{
    const int hue = static_cast<int>(m_hue);
    auto draw = [this, hue](int type, int brightness, LevelImage& image, Drawn& drawn) {
        const int drawnHue = EffectMovesWithHue(type) ? hue : 0;
        if (drawn.type == type && drawn.brightness == brightness && drawn.hue == drawnHue &&
            !EffectMovesWithHue(type))
            return;
        RenderEffect(type, brightness, m_hue, image);
        drawn = {type, brightness, drawnHue};
    };
    draw(m_background.load(), m_backgroundBrightness.load(), m_backgroundImage, m_backgroundDrawn);
    draw(m_foreground.load(), kForegroundBrightness, m_foregroundImage, m_foregroundDrawn);
}

void Visualizer::Compose(LevelImage& out) const
{
    // Pixel (i, j) is lit when L[j] > (64 - i) / 64, that is when 64 - i < 64 L[j] (both sides
    // times 64, which is exact in float): a column is lit from row 64 - n down, n being the
    // number of whole a = 1 .. 63 below 64 L[j]. With that per column, each pixel is a select
    // the compiler does many at a time.
    std::array<std::uint32_t, kImageColumns> firstLit{};
    for (int j = 0; j < kImageColumns; ++j) {
        const float reach = kImageRows * m_levels[static_cast<std::size_t>(j)];
        int lit = 0; // also for a NaN level, which the comparison never lights
        if (reach > 1)
            lit = reach >= kImageRows ? kImageRows - 1 : static_cast<int>(std::ceil(reach)) - 1;
        firstLit[static_cast<std::size_t>(j)] = static_cast<std::uint32_t>(kImageRows - lit);
    }
    for (int i = 1; i < kImageRows; ++i) {
        const int row = PixelIndex(i, 0);
        const auto rowIndex = static_cast<std::uint32_t>(i);
        for (int j = 0; j < kImageColumns; ++j) {
            const auto p = static_cast<std::size_t>(row + j);
            const std::uint32_t mask = 0U - static_cast<std::uint32_t>(rowIndex >= firstLit[static_cast<std::size_t>(j)]);
            out[p] = (m_foregroundImage[p] & mask) | (m_backgroundImage[p] & ~mask);
        }
    }
    // Row 0: a bar from the centre outwards, as long as the bass level.
    const float x = m_levels[5] - kBarOffset;
    for (int j = 0; j < kImageColumns; ++j) {
        const float reach = j < 128 ? static_cast<float>(127 - j) / 128 : static_cast<float>(j - 128) / 128;
        const auto p = static_cast<std::size_t>(j);
        out[p] = x > reach ? m_foregroundImage[p] : m_backgroundImage[p];
    }
}

void Visualizer::Publish()
{
    // The finished picture becomes the newest; the writer goes on with the one it replaces.
    const int previous = m_readyIndex.exchange(m_writerIndex | kFreshBit, std::memory_order_acq_rel);
    m_writerIndex = previous & ~kFreshBit;
    m_framesDone.fetch_add(1, std::memory_order_release);
}

bool Visualizer::TakeNewest()
{
    if ((m_readyIndex.load(std::memory_order_acquire) & kFreshBit) == 0)
        return false;
    const int newest = m_readyIndex.exchange(m_readerIndex, std::memory_order_acq_rel);
    m_readerIndex = newest & ~kFreshBit;
    return true;
}

} // namespace kx
