// The performance page: actuation, rapid trigger, dead zones, live travel and calibration.
#include "app/pages/performance_page.h"

#include "gui/profile_bar/profile_row.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/tab_controls.h"

namespace kx {

void PerformancePage::InitUI(MTabLayout& layout)
{
    // The profile row, and the keyboard picture until the page's own controls arrive.
    CreateProfileRow(Host().Dialog(), layout, kOtherProfileRows[3]);
    Host().Dialog().CreateControl(QStringLiteral("KeyboardCtrl"), 0, QRect(0, 52, 1552, 420), &layout);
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
