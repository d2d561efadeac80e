// The wait window with its spinning animation.
#include "gui/dialogs/wait_dlg.h"

#include "gui/widgets/picture_controls.h"

#include <QKeyEvent>

namespace kx {

namespace {

constexpr int kSide = 102;
constexpr int kTickMs = 10;

} // namespace

WaitDlg::WaitDlg(QWidget* owner)
{
    Create(owner, QString::fromLatin1(kWaitDlgClassName), QRect(0, 0, kSide, kSide),
           QString::fromLatin1(kWaitDlgClassName), true);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    SetLayeredWindow(true);
    LoadBKImage(QStringLiteral("loading.png"));
    SetBackColor(QColor(51, 51, 51));
    EnableWndDrag(true);
}

void WaitDlg::InitUI()
{
    auto* animation = dynamic_cast<CGifPicture*>(CreateControl(
        QStringLiteral("CGifPicture"), kWaitAnimationId, QRect(QPoint(1, 1), QPoint(101, 101))));
    animation->SetGif(QStringLiteral("loading.gif"));
    animation->AddMTimer();
    // The dialog's tick drives the spinner, so no second timer runs.
    animation->Start();
    SetMTimer(kTickMs);
}

void WaitDlg::keyPressEvent(QKeyEvent* event)
{
    // The wait window takes no commands: only its owner ends it.
    event->accept();
}

int ShowWaitDlg(WaitDlg& dialog, QWidget* parent)
{
    dialog.CenterWindow(parent);
    return dialog.ShowModal();
}

} // namespace kx
