// The music lighting in one piece, for the wiring to own: the Visualizer and its thread over the
// capture, the key map from the layout, the worker's idle work that paints the keys and streams
// them to the keyboard, and the feature that registers it.
#pragma once

#include "device/block_transfer.h"
#include "features/core/feature.h"
#include "features/music/music_key_map.h"
#include "features/music/music_settings.h"
#include "features/music/sample_source.h"
#include "features/music/visualizer.h"
#include "protocol/colour_table_codec.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace kx {

class DeviceLink;
class KeyboardModel;
class KeyPositionMap;
class MusicLayerStore;
struct DeviceState;

// The layout's key matrix, which the key map is built from.
struct MusicLayout
{
    int rows = 0;
    int columns = 0;
    KeyMatrix matrix{};
};

// What the wiring lends the logic; everything must outlive it.
struct MusicContext
{
    MusicLayerStore& musicLayers;
    DeviceLink& link;
    // The key position map the key tables learned.
    const KeyPositionMap& positions;
    // The lighting page's keyboard picture (its model has its own lock).
    KeyboardModel& picture;
    std::function<int()> pageProfile;
    std::function<bool()> rgbKeyboard;
    std::function<MusicLayout()> layout;
    // Where the worker learns that the light mode follows the music (none: tests run the idle
    // work themselves).
    DeviceState* deviceState = nullptr;
    // Opens the capture of what the PC plays (none: silence).
    std::function<std::unique_ptr<SampleSource>()> openCapture;
};

class MusicLogic
{
public:
    static constexpr int kFramePauseMs = 15;
    // While the music mode is off the thread sleeps until the capture has news (its sound
    // server's socket, its next connection attempt), the mode is chosen or the program ends; at
    // the longest this long.
    static constexpr int kInactivePauseMs = 30000;

    explicit MusicLogic(const MusicContext& context);
    ~MusicLogic();
    MusicLogic(const MusicLogic&) = delete;
    MusicLogic& operator=(const MusicLogic&) = delete;

    std::unique_ptr<Feature> MakeFeature();

    // The worker's start-up: starts the Visualizer's thread (once), which opens the capture when
    // the mode is first chosen.
    void PrepareCapture();
    // Stops the thread and closes the capture (the wiring, before the program ends).
    void Stop();

    // --- the lighting page (UI thread) ---
    // Loads the profile's music row: the key map from the layout, the row's settings on the
    // Visualizer; returns what the controls show (the defaults when there is no row).
    MusicSettings LoadPageData(int profile);
    // The light mode follows the music, or no longer does.
    void SetMusicMode(bool on);
    bool MusicMode() const { return m_active.load(); }
    // A control changed: on the Visualizer at once, then into the profile's row.
    bool ChangeSetting(int profile, MusicControl control, int value);
    CaptureStatus Status() const;

    // --- the device worker ---
    // A newly finished picture on the lighting picture's keys, and to the keyboard when any key
    // is lit. Nothing when no picture was finished since the last call and the keyboard has the
    // last one whole. A picture finished while a frame is on its way goes on the keys at once
    // and into the chunks of the frame still to be sent.
    void PaintMusicKeys();
    // Begin frame, the colour table in seven music frames (0xDD), end frame.
    TransferResult SendMusicFrame(const ColourTable& table);
    // The map the worker paints with (tests).
    void BuildKeyMap(const MusicLayout& layout);

    MusicContext context;
    Visualizer visualizer;

private:
    void Loop();
    // The front picture on the keys and in the colour table; true when a key is lit.
    bool PaintFront();
    // One chunk of the colour table in a music frame (0xDD).
    void SendMusicChunk(const ColourTable& table, int chunk, TransferResult& result);

    std::mutex m_mapMutex;
    MusicKeyMap m_map;
    ColourTable m_table;
    // Whether the front picture lights a key, and whether the keyboard got only its later
    // chunks (it came while a frame was on its way). Device worker only.
    bool m_frontLit = false;
    bool m_keyboardBehind = false;

    std::unique_ptr<SampleSource> m_source;
    std::thread m_thread;
    mutable std::mutex m_threadMutex;
    // Ends the thread's rest or wait at once.
    void WakeThread();
    std::condition_variable m_wake;
    // Readable when the mode changed or the thread is to end: wakes the thread's rest.
    int m_wakeFd = -1;
    bool m_running = false;
    bool m_started = false;
    // The capture was opened (the mode was chosen once); it is kept until Stop.
    bool m_sourceOpened = false;
    std::atomic<bool> m_active{false};
};

} // namespace kx
