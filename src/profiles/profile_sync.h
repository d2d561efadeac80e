// The worker's side of keys and profiles: the read-everything sequence of tasks 5 and 12, applying
// the active profile (task 6), and the key-table tasks 7 and 25, registered with the worker.
#pragma once

#include "device/device_worker.h"

#include <QString>
#include <functional>

namespace kx {

class CustomKeyEditor;
class KeyTableDevice;
class ProfileLoader;
struct KeyPageState;

// The connection pictures of the home area while the keyboard is read.
inline constexpr char kSyncPictureReading[] = "img_no_connect1.png";
inline constexpr char kSyncPictureDone[] = "img_no_connect2.png";

// Steps of the read-everything sequence that belong to later features. Each runs on the worker;
// any widget change it makes goes through the UI dispatcher.
struct ReadEverythingHooks
{
    // Show this connection picture and hide the other two.
    std::function<void(const QString& picture)> showSyncPicture;
    // Read the keyboard's performance table for the page profile and refresh the performance page.
    std::function<void()> readPerformance;
    // Read the per-key colours, refresh the lighting page and the music-lighting columns.
    std::function<void()> readColours;
    // Reload the device options page and show the firmware version.
    std::function<void()> reloadDeviceOptions;
    std::function<void()> refreshMacroPage;
};

// Steps of applying a profile that belong to later features, in the order they run.
struct ApplyProfileHooks
{
    std::function<void()> reloadPerformancePage;
    std::function<void()> reloadLightingPage;
    // Every advanced-key table is sent with the key assignments.
    std::function<void()> markAdvancedKeyTables;
    std::function<void()> sendMacroTable;
    std::function<void()> sendLighting;
    std::function<void()> sendKeyPerformance;
};

class ProfileSync
{
public:
    ProfileSync(ProfileLoader& loader, CustomKeyEditor& editor, KeyTableDevice& keys, KeyPageState& state);

    void SetReadEverythingHooks(ReadEverythingHooks hooks) { m_read = std::move(hooks); }
    void SetApplyProfileHooks(ApplyProfileHooks hooks) { m_apply = std::move(hooks); }

    // Registers tasks 6, 7 and 25 and the read-everything sequence with the worker.
    void Register(DeviceWorker& worker);

    void ReadEverything(ReadEverythingScope scope);
    // Task 6. The worker closes the wait dialog afterwards.
    void ApplyActiveProfile();
    // Tasks 7 and 25, for the page profile and the current layer.
    void SendKeyAssignments();
    void SendLayerKeyAssignments();

private:
    static void Run(const std::function<void()>& step)
    {
        if (step)
            step();
    }
    void ShowSyncPicture(const char* picture);

    ProfileLoader& m_loader;
    CustomKeyEditor& m_editor;
    KeyTableDevice& m_keys;
    KeyPageState& m_state;
    ReadEverythingHooks m_read;
    ApplyProfileHooks m_apply;
};

} // namespace kx
