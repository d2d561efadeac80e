// The views the performance logic reports to, built before the page exists: live travel goes
// into the keyboard picture's model at once (it has its own lock); everything that touches a
// widget is handed to the UI thread, and dropped while no page is attached (but for the window's
// device-option boxes, which show without the page).
#pragma once

#include "features/performance/performance_views.h"

#include <atomic>
#include <functional>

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
    // The model last set; a page built later starts with it.
    int Model() const { return m_modelId.load(); }
    // What a reload does while the page is not built (UI thread): the window's device-option
    // boxes, which show without the page, still show the stored options.
    void SetReloadWithoutPage(std::function<void()> reload) { m_reloadWithoutPage = std::move(reload); }

    void ReloadPage() override;
    void ShowTravel(int keyCode, int travel) override;
    void ShowCalibration(const TravelReport& report) override;

private:
    UiDispatcher& m_dispatcher;
    KeyboardModel& m_picture;
    std::atomic<PerformancePage*> m_page{nullptr};
    std::atomic<int> m_modelId{0};
    std::function<void()> m_reloadWithoutPage;
};

} // namespace kx
