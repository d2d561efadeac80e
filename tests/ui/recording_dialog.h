// A dialog that records every notification it receives, for tests of controls and routing.
#pragma once

#include "gui/widgets/m_dialog.h"

#include <vector>

namespace kx::test {

class RecordingDialog : public MDialog
{
public:
    RecordingDialog() { Create(nullptr, QStringLiteral("test"), QRect(0, 0, 400, 300)); }

    std::vector<Notification> received;
    std::vector<int> timerTicks;

    void OnMessage(int id, int code, int value, const QString& text) override
    {
        received.push_back(Notification{id, code, value, text});
    }
    void OnTimer(int timerId) override { timerTicks.push_back(timerId); }
};

} // namespace kx::test
