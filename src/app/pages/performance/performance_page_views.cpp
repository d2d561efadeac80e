// The performance logic's views over the page.
#include "app/pages/performance/performance_page_views.h"

#include "app/pages/performance/performance_page.h"
#include "device/device_views.h"
#include "keyboard/keyboard_model.h"

namespace kx {

void PerformancePageViews::SetModel(int modelId)
{
    m_modelId = modelId;
    m_dispatcher.Post([this, modelId] {
        if (PerformancePage* page = m_page.load())
            page->SetModel(modelId);
    });
}

void PerformancePageViews::ReloadPage()
{
    m_dispatcher.Post([this] {
        if (PerformancePage* page = m_page.load())
            page->Reload();
        else if (m_reloadWithoutPage)
            m_reloadWithoutPage();
    });
}

void PerformancePageViews::ShowTravel(int keyCode, int travel)
{
    m_picture.SetLiveTravel(keyCode, travel);
    // The gauge keeps the latest value and queues its own repaint, so a stream of reports never
    // piles up calls on the UI thread.
    if (PerformancePage* page = m_page.load())
        page->ShowTravel(keyCode, travel);
}

void PerformancePageViews::ShowCalibration(const TravelReport& report)
{
    m_picture.SetKeyCalibration(report.keyCode, report.travel, report.calibrationStatus, report.digits,
                                report.boundSpan);
}

} // namespace kx
