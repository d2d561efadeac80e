// The performance page: actuation, rapid trigger, dead zones, live travel and calibration.
#pragma once

#include "app/pages/shell_page.h"

namespace kx {

class KeyboardModel;

class PerformancePage : public ShellPage
{
public:
    // picture: the model of the page's keyboard picture (null: an empty picture).
    explicit PerformancePage(PageHost& host, KeyboardModel* picture = nullptr)
        : ShellPage(host), m_pictureModel(picture)
    {
    }

    void InitUI(MTabLayout& layout) override;
    void OnMessage(int id, int code, int value, const QString& text) override;
    // The device options are written on the way into and out of the page.
    void OnEnter() override;
    void OnLeave() override;
    void CloseTools() override;

    bool IsCalibrating() const { return m_calibrating; }
    void SetCalibrating(bool calibrating) { m_calibrating = calibrating; }
    // Ends a running calibration: the keyboard leaves calibration mode.
    void EndCalibration();

private:
    KeyboardModel* m_pictureModel = nullptr;
    bool m_calibrating = false;
};

} // namespace kx
