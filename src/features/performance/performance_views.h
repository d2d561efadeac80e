// What the performance logic asks of the performance page. Called on the device worker: the
// implementation changes the keyboard picture's model (which has its own lock) at once and
// hands everything that touches a widget to the UI thread.
#pragma once

#include "protocol/live_report_codec.h"

namespace kx {

class PerformanceViews
{
public:
    virtual ~PerformanceViews() = default;
    // The store holds new rows or settings for the page: load the page from it again.
    virtual void ReloadPage() = 0;
    // A key is pressed this far (0 .. 40): the gauge and the key on the picture show it.
    virtual void ShowTravel(int keyCode, int travel) = 0;
    // While calibrating: a key's travel and calibration values on the picture.
    virtual void ShowCalibration(const TravelReport& report) = 0;
};

} // namespace kx
