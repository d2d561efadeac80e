// The switch-performance logic and what it registers with the worker.
#include "features/performance/performance_logic.h"

#include "features/core/transfer_result.h"
#include "features/performance/perf_rows.h"
#include "device/device_link.h"
#include "features/performance/performance_tasks.h"
#include "features/performance/performance_views.h"

namespace kx {

namespace {

class PerformanceFeature final : public Feature
{
public:
    explicit PerformanceFeature(PerformanceLogic& logic) : m_logic(logic) {}

    const char* Name() const override { return "performance"; }

    void Register(FeatureRegistrar& registrar) override
    {
        PerformanceLogic& logic = m_logic;
        registrar.KeyboardTask(PerformanceTask::SendKeyPerformance,
                               [&logic](const TaskArgs& args) { return logic.SendKeyPerformance(args); });
        registrar.KeyboardTask(PerformanceTask::SendDeviceOptions, [&logic](const TaskArgs&) {
            return logic.options.SendDeviceOptions(logic.context.pageProfile());
        });
        registrar.KeyboardTask(PerformanceTask::CalibrationMode,
                               [&logic](const TaskArgs&) { return logic.options.SendCalibrationMode(); });

        // Reading the keyboard (after plugging in or a factory reset) starts on bank 0, as the
        // keyboard does.
        registrar.ReadStep(read_step::kPerformance, [&logic](ReadScope) {
            logic.state.currentBank = 0;
            logic.InsertDefaultRows(logic.context.pageProfile());
            const TransferResult read = logic.table.ReadKeyPerformance(logic.context.pageProfile());
            logic.context.views.ReloadPage();
            return ResultOf(read, QStringLiteral("performance table"));
        });
        registrar.ReadStep(read_step::kDeviceOptions, [&logic](ReadScope) {
            logic.context.views.ReloadPage();
            return TaskResult::Done();
        });
        // After plugging in, the options the store holds are written back, as their own task
        // does; after a factory reset the keyboard keeps its own.
        registrar.ReadStep(read_step::kWriteBackDeviceOptions, [&logic](ReadScope scope) {
            if (scope != ReadScope::Full)
                return TaskResult::Done();
            return logic.options.SendDeviceOptions(logic.context.pageProfile());
        });

        registrar.ApplyStep(apply_step::kReloadPerformancePage, [&logic](int) {
            logic.context.views.ReloadPage();
            return TaskResult::Done();
        });
        registrar.ApplyStep(apply_step::kSendPerformance, [&logic](int profile) {
            return ResultOf(logic.table.SendKeyPerformance(profile), QStringLiteral("performance table"));
        });

        registrar.Idle(IdleSlot::LiveReports, [&logic] { logic.reader.Tick(); });
        registrar.ReportsQuiet([&logic] { return logic.reader.Quiet(); });
    }

private:
    PerformanceLogic& m_logic;
};

} // namespace

PerformanceLogic::PerformanceLogic(const PerformanceContext& c)
    : context(c), table(c.link, c.store.keyPerf, c.positions), options(c.link, c.clock, c.store.config, state),
      reader(c.link, c.clock, state, c.views, [this](const LayerReport& report) { OnLayerReport(report); })
{
    context.link.SetUnsolicitedReportListener(
        [this](const Frame& report) { reader.KeepUnsolicited(report.data(), static_cast<int>(report.size())); });
}

PerformanceLogic::~PerformanceLogic()
{
    context.link.SetUnsolicitedReportListener(nullptr);
}

std::unique_ptr<Feature> PerformanceLogic::MakeFeature()
{
    return std::make_unique<PerformanceFeature>(*this);
}

void PerformanceLogic::InsertDefaultRows(int profile)
{
    if (context.keyCodes)
        InsertDefaultPerfRows(context.store.keyPerf, profile, context.keyCodes());
}

void PerformanceLogic::OnLayerReport(const LayerReport& report)
{
    if (context.showLayer)
        context.showLayer(report.layer);
    // Every layer report reads the bank, also when it did not change.
    table.ReadPerformanceBank(context.pageProfile(), state.currentBank);
    if (context.refreshKeyPage)
        context.refreshKeyPage();
    context.views.ReloadPage();
}

TaskResult PerformanceLogic::SendKeyPerformance(const TaskArgs& args)
{
    // A bank switch the keyboard reported since the edit was queued is taken first: the rows
    // were read from the bank the edit was made on, and the write lands in the active one.
    reader.CatchUp();
    if (args.bank != state.currentBank)
        return TaskResult::Failed(QStringLiteral("performance table: the keyboard switched to another bank"));
    return ResultOf(table.SendKeyPerformance(args.profile), QStringLiteral("performance table"));
}

} // namespace kx
