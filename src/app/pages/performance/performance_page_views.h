// The views the performance logic reports to, built before the page exists: live travel goes
// into the keyboard picture's model at once (it has its own lock); everything that touches a
// widget is handed to the UI thread, and dropped while no page is attached.
#pragma once

#include "features/performance/performance_views.h"

#include <atomic>

namespace kx {

class KeyboardModel;
class PerformancePage;
class UiDispatcher;

class PerformancePageViews final : public PerformanceViews
{
public:
    PerformancePageViews(UiDispatcher& dispatcher, KeyboardModel& picture)
        : m_dispatcher(dispatcher), m_picture(picture)
    {
    }

    // The page that shows from now on (null: nobody). UI thread.
    void Attach(PerformancePage* page) { m_page = page; }
    // The connected model changed (any thread).
    void SetModel(int modelId);

    void ReloadPage() override;
    void ShowTravel(int keyCode, int travel) override;
    void ShowCalibration(const TravelReport& report) override;

private:
    UiDispatcher& m_dispatcher;
    KeyboardModel& m_picture;
    std::atomic<PerformancePage*> m_page{nullptr};
};

} // namespace kx
