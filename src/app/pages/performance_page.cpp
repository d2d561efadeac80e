// The performance page: actuation, rapid trigger, dead zones, live travel and calibration.
#include "app/pages/performance_page.h"

#include "app/pages/page_picture.h"
#include "gui/profile_bar/profile_row.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/tab_controls.h"

namespace kx {

void PerformancePage::InitUI(MTabLayout& layout)
{
    // The profile row and the keyboard picture; the page's own controls arrive with its feature.
    CreateProfileRow(Host().Dialog(), layout, kOtherProfileRows[3]);
    CreatePagePicture(Host().Dialog(), layout, QRect(0, 52, 1552, 420), m_pictureModel);
}

void PerformancePage::OnMessage(int, int, int, const QString&)
{
}

void PerformancePage::OnEnter()
{
    Host().QueueTask(Task(DeviceTask::SendDeviceOptions));
}

void PerformancePage::OnLeave()
{
    Host().QueueTask(Task(DeviceTask::SendDeviceOptions));
}

void PerformancePage::CloseTools()
{
    if (m_calibrating)
        EndCalibration();
}

void PerformancePage::EndCalibration()
{
    m_calibrating = false;
    Host().QueueTask(Task(DeviceTask::CalibrationMode));
    Host().QueueTask(Task(DeviceTask::NoAction22));
}

} // namespace kx
