// A feature of the program (keys, profiles, performance, lighting, advanced keys, macros, updates,
// music) as the device side sees it: the worker tasks it handles, its steps of reading the
// keyboard and of applying a profile, and its idle work. The shell and the worker never name a
// feature; they run what the features registered.
#pragma once

#include "device/device_task.h"

#include <functional>

namespace kx {

// How much of the read-everything sequence runs: all of it after plugging in, or without the
// connection pictures and the key preset after a factory reset.
enum class ReadScope
{
    Full,
    AfterFactoryReset,
};

// The steps of reading the keyboard, in the order they run.
namespace read_step {
inline constexpr int kProfiles = 1;       // the profile list, with the keyboard's key tables
inline constexpr int kKeyPage = 2;        // the custom-key page from the store
inline constexpr int kReadingPicture = 3; // the connection picture says "reading"
inline constexpr int kPerformance = 4;    // the performance table, and its page
inline constexpr int kColours = 5;        // per-key colours, the lighting page, music columns
inline constexpr int kDeviceOptions = 6;  // the device options and the firmware version
inline constexpr int kMacroPage = 7;
inline constexpr int kReadPicture = 8;             // the connection picture says "read"
inline constexpr int kKeyPreset = 9;               // the stored key preset, applied again
inline constexpr int kWriteBackDeviceOptions = 10; // the device options written back (full read only)
} // namespace read_step

// The steps of applying a profile to the keyboard, in the order they run; each transfer is its
// own begin/end bracket.
namespace apply_step {
inline constexpr int kReloadKeyPage = 10;
inline constexpr int kReloadPerformancePage = 11;
inline constexpr int kReloadLightingPage = 12;
inline constexpr int kMarkAdvancedKeys = 20;
inline constexpr int kSendMacros = 30;
inline constexpr int kSendKeys = 31;
inline constexpr int kSendLighting = 32;
inline constexpr int kSendPerformance = 33;
} // namespace apply_step

// Where idle work runs: always while a keyboard is there, or only while the window shows a
// page that mirrors the keyboard's colours, or one that polls its live reports. (Idle work a
// feature turns on and off itself is registered with IdleWhile.)
enum class IdleSlot
{
    Always,
    LiveColours,
    LiveReports,
};

using TaskOperation = std::function<TaskResult(const TaskArgs& args)>;
using ReadStepFn = std::function<TaskResult(ReadScope scope)>;
using ApplyStepFn = std::function<TaskResult(int profile)>;

// What a feature registers into; everything registered runs on the device worker.
class FeatureRegistrar
{
public:
    virtual ~FeatureRegistrar() = default;

    // A task that needs a connected keyboard; without one it is dropped. closesWaitDialog: its
    // producers show the wait dialog, which the worker closes after the task.
    virtual void KeyboardTask(int code, TaskOperation operation, bool closesWaitDialog = false) = 0;
    // A task that runs whatever the device state (updates, discovery-like work).
    virtual void AlwaysTask(int code, TaskOperation operation) = 0;
    virtual void ReadStep(int order, ReadStepFn step) = 0;
    virtual void ApplyStep(int order, ApplyStepFn step) = 0;
    virtual void Idle(IdleSlot slot, std::function<void()> work) = 0;
    // Idle work that runs while a keyboard is there and wanted() says so, on any page and even
    // with the window hidden in the tray. The feature that makes wanted() true wakes the worker
    // (DeviceState::WakeWorker); wanted() is asked on the worker.
    virtual void IdleWhile(std::function<bool()> wanted, std::function<void()> work) = 0;
    // The live-report work (IdleSlot::LiveReports) has nothing to do until the keyboard sends a
    // report while `quiet` says so; the worker sleeps on the keyboard's input meanwhile.
    virtual void ReportsQuiet(std::function<bool()> quiet) = 0;
    // Work for the worker's first task (start-up), once per run, after the first discovery.
    virtual void Startup(std::function<void()> work) = 0;

    template <TaskCodeEnum Code>
    void KeyboardTask(Code task, TaskOperation operation, bool closesWaitDialog = false)
    {
        KeyboardTask(TaskCode(task), std::move(operation), closesWaitDialog);
    }
};

class Feature
{
public:
    virtual ~Feature() = default;
    // A short name for diagnostics ("keys", "profiles", ...).
    virtual const char* Name() const = 0;
    virtual void Register(FeatureRegistrar& registrar) = 0;
};

} // namespace kx
