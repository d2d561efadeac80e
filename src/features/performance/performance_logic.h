// The switch-performance logic in one piece, for the wiring to own: the page state shared with
// the worker, the performance table, the device options, the live-report poll, and the feature
// that registers them with the worker.
#pragma once

#include "features/core/feature.h"
#include "features/performance/device_options_device.h"
#include "features/performance/live_report_reader.h"
#include "features/performance/perf_table_device.h"
#include "features/performance/performance_state.h"
#include "features/performance/performance_stores.h"

#include <functional>
#include <memory>
#include <vector>

namespace kx {

class Clock;
class DeviceLink;
class KeyPositionMap;
class PerformanceViews;

// What the wiring lends the logic; everything must outlive it.
struct PerformanceContext
{
    PerformanceStores store;
    DeviceLink& link;
    Clock& clock;
    // The key position map the key tables learned.
    const KeyPositionMap& positions;
    PerformanceViews& views;
    // The profile of the pages' profile boxes (0: none).
    std::function<int()> pageProfile;
    // The keyboard switched its layer with the Fn key: the key pages show it (worker thread).
    std::function<void(int layer)> showLayer;
    // The key pages read the store again (worker thread).
    std::function<void()> refreshKeyPage;
    // The keys of the performance page's picture (the layout's keys), for default rows.
    std::function<std::vector<int>()> keyCodes;
};

class PerformanceLogic
{
public:
    explicit PerformanceLogic(const PerformanceContext& context);
    ~PerformanceLogic();
    PerformanceLogic(const PerformanceLogic&) = delete;
    PerformanceLogic& operator=(const PerformanceLogic&) = delete;

    std::unique_ptr<Feature> MakeFeature();
    // Default rows for a profile that has none: a new profile, or one made before the store
    // kept performance rows.
    void InsertDefaultRows(int profile);
    // A layer report: the layer goes to the key pages, the bank's table into the page profile's
    // rows, and both pages are refreshed.
    void OnLayerReport(const LayerReport& report);
    // Sending the key performance (task 13) into the bank it was queued on: refused when the
    // keyboard has switched banks since, because the write would land in a bank the rows were not
    // read from.
    TaskResult SendKeyPerformance(const TaskArgs& args);

    PerformanceContext context;
    PerformanceState state;
    PerfTableDevice table;
    DeviceOptionsDevice options;
    LiveReportReader reader;
};

} // namespace kx
