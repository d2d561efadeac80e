// The music lighting logic: the Visualizer's thread, the worker's idle work and the feature.
#include "features/music/music_logic.h"

#include "device/device_link.h"
#include "device/device_state.h"
#include "keyboard/keyboard_model.h"
#include "protocol/frame.h"
#include "store/music_layer_store.h"
#include "store/records.h"

#include <chrono>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kx {

class MusicFeature final : public Feature
{
public:
    explicit MusicFeature(MusicLogic& logic) : m_logic(logic) {}

    const char* Name() const override { return "music"; }

    void Register(FeatureRegistrar& registrar) override
    {
        MusicLogic& logic = m_logic;
        registrar.Startup([&logic] { logic.PrepareCapture(); });
        // While the light mode follows the music: on any page, even hidden in the tray.
        registrar.IdleWhile([&logic] { return logic.MusicMode(); }, [&logic] { logic.PaintMusicKeys(); });
    }

private:
    MusicLogic& m_logic;
};

MusicLogic::MusicLogic(const MusicContext& c) : context(c), m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

MusicLogic::~MusicLogic()
{
    Stop();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void MusicLogic::WakeThread()
{
    m_wake.notify_all();
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

std::unique_ptr<Feature> MusicLogic::MakeFeature()
{
    return std::make_unique<MusicFeature>(*this);
}

void MusicLogic::PrepareCapture()
{
    std::lock_guard<std::mutex> lock(m_threadMutex);
    if (m_started)
        return;
    m_started = true;
    // The capture is opened by the thread when the mode is first chosen: a session that never
    // turns music lighting on never speaks to the sound server.
    m_running = true;
    m_thread = std::thread([this] { Loop(); });
}

void MusicLogic::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        m_running = false;
    }
    WakeThread();
    if (m_thread.joinable())
        m_thread.join();
    m_source.reset();
}

void MusicLogic::Loop()
{
    std::unique_lock<std::mutex> lock(m_threadMutex);
    while (m_running) {
        if (!m_active) {
            // Resting until the mode is chosen (a change wakes it at once); the capture keeps
            // its connection meanwhile, looked after whenever it has news.
            lock.unlock();
            if (m_source) {
                m_source->SetResting(true);
                m_source->KeepAlive();
                m_source->WaitForNews(m_wakeFd, kInactivePauseMs);
            } else {
                SampleSource::WaitOn(m_wakeFd, kInactivePauseMs);
            }
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t taken = ::read(m_wakeFd, &count, sizeof count);
            lock.lock();
            continue;
        }
        if (!m_sourceOpened) {
            m_sourceOpened = true;
            lock.unlock();
            std::unique_ptr<SampleSource> source = context.openCapture ? context.openCapture() : nullptr;
            lock.lock();
            m_source = std::move(source);
            continue;
        }
        lock.unlock();
        if (m_source)
            m_source->SetResting(false);
        visualizer.RunFrame(m_source.get());
        lock.lock();
        m_wake.wait_for(lock, std::chrono::milliseconds(kFramePauseMs), [this] { return !m_running; });
    }
}

void MusicLogic::BuildKeyMap(const MusicLayout& layout)
{
    std::lock_guard<std::mutex> lock(m_mapMutex);
    m_map.Build(layout.rows, layout.columns, layout.matrix);
}

MusicSettings MusicLogic::LoadPageData(int profile)
{
    if (context.layout)
        BuildKeyMap(context.layout());
    MusicSettings settings;
    MusicLayerRecord row;
    if (profile > 0 && context.musicLayers.GetMusicLayer(profile, row)) {
        settings = MusicSettingsOf(row);
        ApplyMusicSettings(settings, visualizer);
    }
    return settings;
}

void MusicLogic::SetMusicMode(bool on)
{
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        m_active = on;
    }
    WakeThread();
    if (context.deviceState != nullptr)
        context.deviceState->WakeWorker();
}

bool MusicLogic::ChangeSetting(int profile, MusicControl control, int value)
{
    ApplyMusicSetting(control, value, visualizer);
    SetMusicMode(true);
    return StoreMusicSetting(context.musicLayers, profile, control, value);
}

CaptureStatus MusicLogic::Status() const
{
    // The capture is opened when the mode is first chosen; before that it is starting.
    std::lock_guard<std::mutex> lock(m_threadMutex);
    return m_source ? m_source->Status()
                    : (context.openCapture ? CaptureStatus::Starting : CaptureStatus::NoSoundServer);
}

void MusicLogic::PaintMusicKeys()
{
    if (visualizer.TakeNewest())
        m_frontLit = PaintFront();
    else if (!m_keyboardBehind)
        return;
    m_keyboardBehind = false;
    if (!m_frontLit)
        return;
    TransferResult result;
    result.begun = SendBeginFrame(context.link);
    for (int chunk = 0; chunk < colour_table::kChunks; ++chunk) {
        // A picture finished since the last chunk went out is newer sound, and the chunks still
        // to go carry it: a sound reaches the keys with the next chunk that holds them (some
        // 5 ms) instead of the next frame (some 50 ms). The chunks already sent get it with the
        // next frame, which goes out even when no newer picture comes.
        if (visualizer.TakeNewest()) {
            m_frontLit = PaintFront();
            m_keyboardBehind = chunk > 0;
        }
        SendMusicChunk(m_table, chunk, result);
    }
    result.ended = SendEndFrame(context.link);
}

bool MusicLogic::PaintFront()
{
    std::lock_guard<std::mutex> lock(m_mapMutex);
    const bool lit = m_map.PaintKeys(visualizer.Front(), context.picture);
    m_map.FillColourTable(visualizer.Front(), context.positions, m_table);
    return lit;
}

TransferResult MusicLogic::SendMusicFrame(const ColourTable& table)
{
    TransferResult result;
    result.begun = SendBeginFrame(context.link);
    for (int chunk = 0; chunk < colour_table::kChunks; ++chunk)
        SendMusicChunk(table, chunk, result);
    result.ended = SendEndFrame(context.link);
    return result;
}

void MusicLogic::SendMusicChunk(const ColourTable& table, int chunk, TransferResult& result)
{
    Frame frame = ColourChunkFrame(command::kMusicFrame, chunk, &table);
    if (!context.link.ExchangeFrame(frame))
        result.failedChunks.push_back(chunk);
}

} // namespace kx
