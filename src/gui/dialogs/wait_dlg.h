// The small spinning window shown while the device worker carries out a long task.
#pragma once

#include "gui/widgets/m_dialog.h"

namespace kx {

inline constexpr char kWaitDlgClassName[] = "WaitDlg";
inline constexpr int kWaitAnimationId = 30;

class WaitDlg : public MDialog
{
    Q_OBJECT

public:
    explicit WaitDlg(QWidget* owner);

protected:
    void InitUI() override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Shows a wait window centred over parent and runs it until its owner ends it with DoOK.
int ShowWaitDlg(WaitDlg& dialog, QWidget* parent);

} // namespace kx
