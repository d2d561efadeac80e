// Running the registered features: their tasks, the ordered steps of reading the keyboard and of
// applying a profile, the factory reset that reads the keyboard again, and their idle work.
#include "features/core/feature_set.h"

#include <algorithm>

#include "device/clock.h"
#include "device/device_link.h"
#include "device/device_views.h"
#include "device/device_worker.h"
#include "features/core/sync_views.h"
#include "features/core/whole_keyboard_tasks.h"
#include "protocol/frame.h"

namespace kx {

namespace {

// The reset sends one frame and then sleeps this wait and the next one back to back, 6000 ms in
// all, before the keyboard is read again.
constexpr int kFactoryResetFirstWaitMs = 1000;
constexpr int kFactoryResetSecondWaitMs = 5000;

// Keeps the first failure of a sequence; later steps still run.
void Keep(TaskResult& total, TaskResult step)
{
    if (total.IsDone() && step.outcome == TaskOutcome::Failed)
        total = std::move(step);
}

// With no registered work this hands the worker an empty std::function rather than a lambda that
// does nothing. Otherwise every work runs in registration order on each call.
std::function<void()> RunAll(std::vector<std::function<void()>> works)
{
    if (works.empty())
        return {};
    return [works = std::move(works)] {
        for (const auto& work : works)
            work();
    };
}

} // namespace

FeatureSet::FeatureSet(DeviceLink& link, Clock& clock, UiDispatcher& dispatcher, SyncViews& views)
    : m_link(link), m_clock(clock), m_dispatcher(dispatcher), m_views(views)
{
}

FeatureSet::~FeatureSet() = default;

// m_registering points into the map entry for the feature's name while Register runs, so each
// registrar call is noted under that name. Two features with the same Name append to one list.
// Calls made outside Add still take effect but are not noted.
void FeatureSet::Add(std::unique_ptr<Feature> feature)
{
    m_registering = &m_registrations[feature->Name()];
    feature->Register(*this);
    m_registering = nullptr;
    m_features.push_back(std::move(feature));
}

void FeatureSet::SetFailureHandler(FailureHandler handler)
{
    std::lock_guard<std::mutex> lock(m_failureMutex);
    m_onFailure = std::move(handler);
}

void FeatureSet::Note(std::string what)
{
    // Outside Add there is no list to write into, so the line is dropped.
    if (m_registering != nullptr)
        m_registering->push_back(std::move(what));
}

void FeatureSet::KeyboardTask(int code, TaskOperation operation, bool closesWaitDialog)
{
    Note("keyboard task " + std::to_string(code) + (closesWaitDialog ? " closing the wait dialog" : ""));
    // A second registration of the same code replaces the first one. Only the last operation and
    // its closesWaitDialog flag remain.
    m_keyboardTasks[code] = {std::move(operation), closesWaitDialog};
}

void FeatureSet::AlwaysTask(int code, TaskOperation operation)
{
    Note("task " + std::to_string(code));
    m_alwaysTasks[code] = std::move(operation);
}

void FeatureSet::ReadStep(int order, ReadStepFn step)
{
    Note("read step " + std::to_string(order));
    // A multimap keeps steps that share an order. They run in the order they were registered,
    // after every step with a lower order.
    m_readSteps.emplace(order, std::move(step));
}

void FeatureSet::ApplyStep(int order, ApplyStepFn step)
{
    Note("apply step " + std::to_string(order));
    m_applySteps.emplace(order, std::move(step));
}

void FeatureSet::Idle(IdleSlot slot, std::function<void()> work)
{
    Note("idle work " + std::to_string(static_cast<int>(slot)));
    m_idle[slot].push_back(std::move(work));
}

void FeatureSet::IdleWhile(std::function<bool()> wanted, std::function<void()> work)
{
    Note("idle work while wanted");
    m_idleWhile.emplace_back(std::move(wanted), std::move(work));
}

void FeatureSet::ReportsQuiet(std::function<bool()> quiet)
{
    Note("quiet until a report");
    m_reportsQuiet.push_back(std::move(quiet));
}

void FeatureSet::Startup(std::function<void()> work)
{
    Note("start-up work");
    m_startup.push_back(std::move(work));
}

// The handler runs under m_failureMutex, so it must not call SetFailureHandler, or it would wait
// on itself. Only Failed results reach it, and the result passes through unchanged.
TaskResult FeatureSet::Reported(int code, TaskResult result)
{
    if (result.outcome == TaskOutcome::Failed) {
        std::lock_guard<std::mutex> lock(m_failureMutex);
        if (m_onFailure)
            m_onFailure(code, result);
    }
    return result;
}

void FeatureSet::Install(DeviceWorker& worker)
{
    for (const auto& [code, entry] : m_keyboardTasks) {
        // A structured binding is captured by copy under a name of its own (clang 14 refuses it
        // plainly).
        worker.RegisterSecondLevel(code, [this, taskCode = code, operation = entry.operation](const TaskArgs& args) {
            return Reported(taskCode, operation(args));
        });
        if (entry.closesWaitDialog)
            worker.SetClosesWaitDialog(code);
    }
    for (const auto& [code, operation] : m_alwaysTasks)
        worker.RegisterFirstLevel(code, operation);

    // These whole-keyboard tasks run every feature's read or apply steps. Each is registered as a
    // keyboard task, so none of them runs without a connected keyboard.
    worker.RegisterSecondLevel(DeviceTask::FullSync, [this](const TaskArgs&) {
        return Reported(TaskCode(DeviceTask::FullSync), FullSync());
    });
    worker.RegisterSecondLevel(WholeKeyboardTask::ApplyProfile, [this](const TaskArgs& args) {
        return Reported(TaskCode(WholeKeyboardTask::ApplyProfile), ApplyProfile(args.profile));
    });
    worker.SetClosesWaitDialog(TaskCode(WholeKeyboardTask::ApplyProfile));
    worker.RegisterSecondLevel(WholeKeyboardTask::FactoryReset, [this](const TaskArgs&) {
        return Reported(TaskCode(WholeKeyboardTask::FactoryReset), FactoryReset());
    });
    worker.SetClosesWaitDialog(TaskCode(WholeKeyboardTask::FactoryReset));

    worker.SetIdleAlways(RunAll(m_idle[IdleSlot::Always]));
    worker.SetIdleLiveColours(RunAll(m_idle[IdleSlot::LiveColours]));
    // An empty quiet tells the worker there is no quiet condition. Otherwise the keyboard counts
    // as quiet only while every registered check says so. The vector is copied here, so
    // ReportsQuiet calls made after Install are not seen.
    std::function<bool()> quiet;
    if (!m_reportsQuiet.empty()) {
        quiet = [all = m_reportsQuiet] {
            return std::all_of(all.begin(), all.end(), [](const std::function<bool()>& q) { return q(); });
        };
    }
    worker.SetIdleLiveReportTick(RunAll(m_idle[IdleSlot::LiveReports]), std::move(quiet));
    for (const auto& [wanted, work] : m_idleWhile)
        worker.AddIdleWhile(work, wanted);
    if (!m_startup.empty())
        worker.SetStartupExtra(RunAll(m_startup));
}

TaskResult FeatureSet::ReadEverything(ReadScope scope)
{
    // The connection picture moves on at its own places in the sequence, between the steps the
    // features registered; after a factory reset the home view is not on show.
    const bool showProgress = scope == ReadScope::Full;
    bool readingShown = false;
    bool readShown = false;
    const auto show = [this](ReadProgress progress) {
        m_dispatcher.Post([views = &m_views, progress] { views->ShowReadProgress(progress); });
    };
    TaskResult total;
    for (const auto& [order, step] : m_readSteps) {
        // Example with steps at orders 1, 2, 4 and 9: "reading" is posted before step 4 and "read"
        // before step 9. Each picture is posted at most once.
        if (showProgress && !readingShown && order >= read_step::kReadingPicture) {
            show(ReadProgress::Reading);
            readingShown = true;
        }
        if (showProgress && !readShown && order >= read_step::kReadPicture) {
            show(ReadProgress::Read);
            readShown = true;
        }
        Keep(total, step(scope));
    }
    // If no registered step reached those orders, the pictures are still posted after the last
    // step, "reading" first.
    if (showProgress && !readingShown)
        show(ReadProgress::Reading);
    if (showProgress && !readShown)
        show(ReadProgress::Read);
    return total;
}

TaskResult FeatureSet::ApplyProfile(int profile)
{
    TaskResult total;
    // Every step runs even after one fails, and each one gets the same profile.
    for (const auto& [order, step] : m_applySteps)
        Keep(total, step(profile));
    return total;
}

TaskResult FeatureSet::RunKeyboardTask(const Task& task)
{
    // A feature's own task is looked up first, so a feature registered under the FullSync or
    // ApplyProfile code would win. FactoryReset is not run here and falls through to Dropped.
    if (const auto found = m_keyboardTasks.find(task.code); found != m_keyboardTasks.end())
        return Reported(task.code, found->second.operation(task.args));
    if (task.code == TaskCode(DeviceTask::FullSync))
        return Reported(task.code, FullSync());
    if (task.code == TaskCode(WholeKeyboardTask::ApplyProfile))
        return Reported(task.code, ApplyProfile(task.args.profile));
    return TaskResult::Dropped();
}

TaskResult FeatureSet::FullSync()
{
    TaskResult total = ReadEverything(ReadScope::Full);
    // The pages are shown even when a read step failed; only the returned result carries the
    // failure.
    m_dispatcher.Post([views = &m_views] { views->ShowPagesAfterSync(); });
    return total;
}

TaskResult FeatureSet::FactoryReset()
{
    Frame frame = MakeFrame(command::kFactoryReset);
    // The keyboard is read again even if the frame did not go through. In that case the failed
    // send replaces whatever the read returned.
    const bool sent = m_link.ExchangeFrame(frame);
    m_clock.SleepMs(kFactoryResetFirstWaitMs);
    m_clock.SleepMs(kFactoryResetSecondWaitMs);
    TaskResult total = ReadEverything(ReadScope::AfterFactoryReset);
    if (!sent)
        return TaskResult::Failed(QStringLiteral("factory reset"));
    return total;
}

} // namespace kx
