// Modal runs, timers and the animation tick of windows.
#include "gui/widgets/picture_controls.h"
#include "ui/recording_dialog.h"

#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace kx {
namespace {

using test::RecordingDialog;

// Each case ends the modal run from a zero-delay timer, which can only fire once ShowModal has
// started its event loop. The test expects every ending to return the case's code and leave the
// dialog hidden and out of the modal run.
TEST(ModalRun, ReturnsTheCodeItWasEndedWith)
{
    struct Case
    {
        const char* name;
        std::function<void(RecordingDialog&)> end;
        int expected;
    };
    // Closing the window and destroying it are expected to give the same cancel code as DoCancel.
    const Case cases[] = {
        {"DoOK", [](RecordingDialog& d) { d.DoOK(); }, kModalOk},
        {"DoCancel", [](RecordingDialog& d) { d.DoCancel(); }, kModalCancel},
        {"window closed", [](RecordingDialog& d) { d.close(); }, kModalCancel},
        {"destroyed", [](RecordingDialog& d) { d.DestroyWindow(); }, kModalCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDialog dialog;
        // The dialog is the timer's context object, so the lambda is dropped if the dialog is
        // destroyed first. It captures c and dialog by reference, which both outlive the ShowModal
        // call below.
        QTimer::singleShot(0, &dialog, [&] { c.end(dialog); });
        EXPECT_EQ(dialog.ShowModal(), c.expected);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.IsInModalRun());
    }
}

// EndModal comes before ShowModal here, so the stored code must be returned without waiting for
// any event.
TEST(ModalRun, EndedBeforeItStartsReturnsAtOnce)
{
    RecordingDialog dialog;
    dialog.EndModal(kModalOk);
    EXPECT_EQ(dialog.ShowModal(), kModalOk);
}

TEST(ModalRun, HiddenShowCommandRunsWithoutShowingTheWindow)
{
    RecordingDialog dialog;
    bool wasVisible = true;
    // The timer fires inside the modal run, so wasVisible records the window's state during a run
    // started with kShowHide. The initial true makes a timer that never fired fail the check.
    QTimer::singleShot(0, &dialog, [&] {
        wasVisible = dialog.isVisible();
        dialog.DoOK();
    });
    dialog.ShowModal(kShowHide);
    EXPECT_FALSE(wasVisible);
}

TEST(WindowTimers, NumberedTimersTickUntilKilled)
{
    RecordingDialog dialog;
    // The first argument is the timer's id. It is what HasTimer and KillTimer take, and what each
    // tick records.
    dialog.SetTimer(300, 1);
    EXPECT_TRUE(dialog.HasTimer(300));
    // Each tick appends its timer id to timerTicks, which is why front() is expected to be 300.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.timerTicks.empty(); }, 2000));
    EXPECT_EQ(dialog.timerTicks.front(), 300);
    dialog.KillTimer(300);
    EXPECT_FALSE(dialog.HasTimer(300));
    // Ticks counted after KillTimer must not grow during the 20 ms wait that follows.
    const size_t ticks = dialog.timerTicks.size();
    QTest::qWait(20);
    EXPECT_EQ(dialog.timerTicks.size(), ticks);
}

TEST(WindowTimers, TheDialogTickAnimatesControlsThatAskedForIt)
{
    RecordingDialog dialog;
    auto* spinner = dynamic_cast<CGifPicture*>(
        dialog.CreateControl(QStringLiteral("CGifPicture"), 30, QRect(0, 0, 50, 50)));
    spinner->AddMTimer();
    spinner->Start();
    spinner->Stop(); // only the dialog's tick moves it from here on
    spinner->Start();
    // The angle is read after the restart, so the wait below passes only if a dialog tick turns
    // the spinner.
    const int before = spinner->Angle();
    dialog.show();
    dialog.SetMTimer(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return spinner->Angle() != before; }, 2000));
}

// An idle window must not wake the program: the tick runs only for a control that asked for it
// while the window is on screen.
TEST(WindowTimers, TheDialogTickRunsOnlyOnScreenAndWhenAControlAsks)
{
    RecordingDialog dialog;
    dialog.SetMTimer(16);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Setting the interval with SetMTimer alone does not start the tick while no control has
    // called AddMTimer.
    EXPECT_FALSE(dialog.IsMTimerRunning()) << "no control asked";

    auto* spinner = dynamic_cast<CGifPicture*>(
        dialog.CreateControl(QStringLiteral("CGifPicture"), 30, QRect(0, 0, 50, 50)));
    spinner->AddMTimer();
    EXPECT_TRUE(dialog.IsMTimerRunning());

    dialog.showMinimized();
    // Minimising and restoring go through the window system, so these states are polled. The hide
    // and show below are checked at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.IsMTimerRunning(); }, 2000)) << "minimised";
    dialog.showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.IsMTimerRunning(); }, 2000)) << "restored";

    dialog.hide();
    EXPECT_FALSE(dialog.IsMTimerRunning()) << "hidden";
    dialog.show();
    EXPECT_TRUE(dialog.IsMTimerRunning()) << "shown again";

    spinner->AddMTimer(false);
    EXPECT_FALSE(dialog.IsMTimerRunning()) << "the control stopped asking";
    spinner->AddMTimer();
    // Deleting a control that still asked must also stop the tick. This is polled rather than
    // checked straight away.
    delete spinner;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.IsMTimerRunning(); }, 2000)) << "the control went";
}

TEST(WindowPlacement, CenterWindowPutsTheWindowInTheMiddleOfItsReference)
{
    RecordingDialog owner;
    owner.setGeometry(100, 100, 800, 600);
    owner.show();
    RecordingDialog child;
    child.resize(200, 100);
    child.CenterWindow(&owner);
    // QRect edges are inclusive, so the owner at (100,100) sized 800x600 has centre (499,399). The
    // 200x100 child must therefore end with its top-left at (400,350).
    EXPECT_EQ(child.geometry().center(), owner.geometry().center());
}

TEST(WindowDragging, APressOnTheBackgroundMovesTheWindowWithTheMouse)
{
    RecordingDialog dialog;
    dialog.setGeometry(100, 100, 400, 300);
    dialog.EnableWndDrag(true);
    dialog.show();
    const QPoint start = dialog.pos();
    QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(50, 50));
    // The move is built by hand so that it carries LeftButton in its held-buttons field. Its local
    // and global points agree through mapToGlobal.
    QMouseEvent move(QEvent::MouseMove, QPointF(80, 70), dialog.mapToGlobal(QPointF(80, 70)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &move);
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(80, 70));
    // The mouse moved from (50,50) to (80,70), so the window must follow by (30,20).
    EXPECT_EQ(dialog.pos(), start + QPoint(30, 20));
}

} // namespace
} // namespace kx
