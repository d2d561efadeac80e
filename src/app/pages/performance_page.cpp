// The performance page: actuation, rapid trigger, dead zones, live travel and calibration.
#include "app/pages/performance_page.h"

#include "app/keyboard_dlg.h"
#include "app/pages/custom_key/profile_row.h"
#include "app/task_sink.h"
#include "app/ui/tab_controls.h"

namespace kx {

void PerformancePage::InitUI(MTabLayout& layout)
{
    // The profile row, and the keyboard picture until the page's own controls arrive.
    CreateProfileRow(Window(), layout, kOtherProfileRows[3]);
    Window().CreateControl(QStringLiteral("KeyboardCtrl"), 0, QRect(0, 52, 1552, 420), &layout);
}

bool PerformancePage::OwnsControl(int id) const
{
    return IdInRanges(id, {{270, 270}, {275, 327}});
}

void PerformancePage::OnMessage(int, int, int, const QString&)
{
}

void PerformancePage::EndCalibration()
{
    m_calibrating = false;
    Window().Tasks().AddTask(shell_task::kCalibrationMode);
    Window().Tasks().AddTask(shell_task::kCalibrationEnd);
}

} // namespace kx
