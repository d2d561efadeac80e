// The registered features put together on the device worker: their tasks, the read-everything
// sequence (full synchronisation and after a factory reset), applying a profile, and idle work.
#pragma once

#include "features/core/feature.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kx {

class Clock;
class DeviceLink;
class DeviceWorker;
class SyncViews;
class UiDispatcher;

class FeatureSet final : private FeatureRegistrar
{
public:
    // Called on the worker when a feature task did not go through (the keyboard refused or
    // did not answer); the wiring tells the user.
    using FailureHandler = std::function<void(int code, const TaskResult& result)>;

    FeatureSet(DeviceLink& link, Clock& clock, UiDispatcher& dispatcher, SyncViews& views);
    ~FeatureSet() override;
    FeatureSet(const FeatureSet&) = delete;
    FeatureSet& operator=(const FeatureSet&) = delete;

    // Adds a feature and lets it register; call before Install.
    void Add(std::unique_ptr<Feature> feature);
    // Registers every task with the worker: the features' own, plus the full synchronisation,
    // applying the active profile and the factory reset, which run the features' steps.
    void Install(DeviceWorker& worker);
    void SetFailureHandler(FailureHandler handler);

    // Reading the whole keyboard: the full synchronisation (task 5), and the one after a factory
    // reset.
    TaskResult ReadEverything(ReadScope scope);
    // Applying a profile (task 6): every apply step for the profile, in order.
    TaskResult ApplyProfile(int profile);
    // A task run on the calling thread, as the worker runs it with a keyboard there: a feature's
    // keyboard task, the full synchronisation or applying a profile; dropped for any other code.
    // For a caller that owns the keyboard link on its own thread and runs no worker (the
    // command-line tool).
    TaskResult RunKeyboardTask(const Task& task);

    // What each feature registered, by its name, in the order it did: one line per task, read or
    // apply step and idle work, with its code or order. Two programs that put the same features
    // together show the same lines.
    using Registrations = std::map<std::string, std::vector<std::string>>;
    const Registrations& Registered() const { return m_registrations; }

private:
    struct KeyboardTaskEntry
    {
        TaskOperation operation;
        bool closesWaitDialog = false;
    };

    // FeatureRegistrar
    void KeyboardTask(int code, TaskOperation operation, bool closesWaitDialog) override;
    void AlwaysTask(int code, TaskOperation operation) override;
    void ReadStep(int order, ReadStepFn step) override;
    void ApplyStep(int order, ApplyStepFn step) override;
    void Idle(IdleSlot slot, std::function<void()> work) override;
    void IdleWhile(std::function<bool()> wanted, std::function<void()> work) override;
    void Startup(std::function<void()> work) override;
    void ReportsQuiet(std::function<bool()> quiet) override;

    void Note(std::string what);
    TaskResult FullSync();
    TaskResult FactoryReset();
    TaskResult Reported(int code, TaskResult result);

    DeviceLink& m_link;
    Clock& m_clock;
    UiDispatcher& m_dispatcher;
    SyncViews& m_views;
    std::vector<std::unique_ptr<Feature>> m_features;
    std::map<int, KeyboardTaskEntry> m_keyboardTasks;
    std::map<int, TaskOperation> m_alwaysTasks;
    std::multimap<int, ReadStepFn> m_readSteps;
    std::multimap<int, ApplyStepFn> m_applySteps;
    std::map<IdleSlot, std::vector<std::function<void()>>> m_idle;
    std::vector<std::pair<std::function<bool()>, std::function<void()>>> m_idleWhile;
    std::vector<std::function<void()>> m_startup;
    std::vector<std::function<bool()>> m_reportsQuiet;
    std::mutex m_failureMutex;
    FailureHandler m_onFailure;
    Registrations m_registrations;
    std::vector<std::string>* m_registering = nullptr;
};

} // namespace kx
