// The keyboard picture: clicks and selection, scaling, what it paints, repaint on worker changes, drops.
#include "gui/keyboard/keyboard_picture.h"
#include "gui/widgets/control_factory.h"
#include "gui/widgets/manager.h"
#include "keywidgets/picture_fixture.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace kx {
namespace {

using test::kKeyA;
using test::kKeyB;
using test::kKeySpace;
using test::RecordingDialog;

constexpr int kPictureId = 80;

class KeyboardCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // FillSmallBoard gives the model the fixture's keys kKeyA, kKeyB and kKeySpace. The
        // control's rectangle is the drawing size, so clicks map at a scale of one.
        RegisterKeyboardWidgets();
        m_ctrl = dynamic_cast<KeyboardCtrl*>(
            m_dialog.CreateControl(QStringLiteral("KeyboardCtrl"), kPictureId,
                                   QRect(0, 0, test::kDrawingWidth, test::kDrawingHeight)));
        ASSERT_NE(m_ctrl, nullptr);
        test::FillSmallBoard(m_ctrl->Model());
    }

    // The point is the key's widget rectangle's centre, rounded to whole pixels.
    QPoint CentreOf(int keyCode) const { return m_ctrl->KeyRectOnWidget(keyCode).center().toPoint(); }

    void Click(int keyCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(m_ctrl, Qt::LeftButton, modifiers, CentreOf(keyCode));
    }

    // A drag arrives as a drag-enter first: only a widget that accepted it receives the drop.
    bool Drop(const QPointF& point, const QMimeData* data)
    {
        // The drop is accepted only if the drag-enter before it was accepted, so a refused enter
        // makes Drop return false.
        QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_ctrl, &enter);
        QDropEvent drop(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_ctrl, &drop);
        return drop.isAccepted();
    }

    // Only activations sent by the picture are kept, in the order they arrived. Other notices,
    // such as dropped values, are left out.
    std::vector<int> ActivatedValues() const
    {
        std::vector<int> values;
        for (const Notification& n : m_dialog.received) {
            if (n.id == kPictureId && n.code == kNotifyActivated)
                values.push_back(n.value);
        }
        return values;
    }

    RecordingDialog m_dialog;
    KeyboardCtrl* m_ctrl = nullptr;
};

struct ClickCase
{
    const char* name;
    SelectionMode mode;
    std::vector<std::pair<int, Qt::KeyboardModifiers>> clicks;
    // The expected keys follow the order of Model().SelectedKeys(), not the order of the clicks.
    // Clicking B and then A with Shift still expects {kKeyA, kKeyB}.
    std::vector<int> selected;
};

TEST_F(KeyboardCtrlTest, ClicksSelectAndNotifyTheKeyCode)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const ClickCase cases[] = {
        {"single: the last click wins", SelectionMode::Single, {{kKeyA, none}, {kKeyB, none}}, {kKeyB}},
        {"single: ctrl does not add",
         SelectionMode::Single,
         {{kKeyA, none}, {kKeyB, Qt::ControlModifier}},
         {kKeyB}},
        {"multiple: a plain click starts again",
         SelectionMode::Multiple,
         {{kKeyA, none}, {kKeyB, none}},
         {kKeyB}},
        {"multiple: ctrl adds",
         SelectionMode::Multiple,
         {{kKeyA, none}, {kKeySpace, Qt::ControlModifier}},
         {kKeyA, kKeySpace}},
        {"multiple: shift adds",
         SelectionMode::Multiple,
         {{kKeyB, none}, {kKeyA, Qt::ShiftModifier}},
         {kKeyA, kKeyB}},
        {"multiple: ctrl on a selected key removes it",
         SelectionMode::Multiple,
         {{kKeyA, none}, {kKeyB, Qt::ControlModifier}, {kKeyA, Qt::ControlModifier}},
         {kKeyB}},
        {"multiple: a plain click on the only selected key keeps it",
         SelectionMode::Multiple,
         {{kKeyA, none}, {kKeyA, none}},
         {kKeyA}},
    };
    // Each case clears the selection and the notifications and sets its own mode. Every click
    // notifies its key code, even the Ctrl click that takes a key out of the selection.
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_dialog.received.clear();
        m_ctrl->ResetAllItemCheck(false);
        m_ctrl->SetSelectionMode(c.mode);
        std::vector<int> clicked;
        for (const auto& [key, modifiers] : c.clicks) {
            Click(key, modifiers);
            clicked.push_back(key);
        }
        EXPECT_EQ(m_ctrl->Model().SelectedKeys(), c.selected);
        EXPECT_EQ(ActivatedValues(), clicked);
    }
}

TEST_F(KeyboardCtrlTest, SingleSelectionGivesTheCurrentKeyAndNoneBeforeAClick)
{
    m_ctrl->SetSelectionMode(SelectionMode::Single);
    // Before any click there is no current key, so the value is zero or below.
    EXPECT_LE(m_ctrl->GetCurrentKeyValue(), 0);
    Click(kKeySpace);
    EXPECT_EQ(m_ctrl->GetCurrentKeyValue(), kKeySpace);
    ASSERT_FALSE(m_dialog.received.empty());
    // The notification text is the clicked key's label.
    EXPECT_EQ(m_dialog.received.back().text, QStringLiteral("Space"));
}

TEST_F(KeyboardCtrlTest, ClicksBetweenKeysAndOutsideTheDrawingSelectNothing)
{
    m_ctrl->SetSelectionMode(SelectionMode::Single);
    Click(kKeyA);
    m_dialog.received.clear();
    // This point is halfway between A's right edge and B's left edge, on A's row. With the two
    // corners of the widget it forms three points where no key lies.
    const QPoint gapBetweenAAndB(
        (m_ctrl->KeyRectOnWidget(kKeyA).right() + m_ctrl->KeyRectOnWidget(kKeyB).left()) / 2,
        CentreOf(kKeyA).y());
    for (const QPoint point :
         {gapBetweenAAndB, QPoint(2, 2), QPoint(m_ctrl->width() - 2, m_ctrl->height() - 2)}) {
        QTest::mouseClick(m_ctrl, Qt::LeftButton, Qt::NoModifier, point);
        // None of the three clicks changes the selection from A, and none of them sends a
        // notification.
        EXPECT_EQ(m_ctrl->Model().SelectedKeys(), std::vector<int>{kKeyA});
    }
    EXPECT_TRUE(m_dialog.received.empty());
}

TEST_F(KeyboardCtrlTest, RubberBandSelectsTheKeysItTouches)
{
    m_ctrl->SetSelectionMode(SelectionMode::Multiple);
    const QRectF a = m_ctrl->KeyRectOnWidget(kKeyA);
    const QRectF space = m_ctrl->KeyRectOnWidget(kKeySpace);
    // From the empty corner left of A down into the space bar, never reaching B.
    const QPoint from(2, 2);
    // The band runs from (2, 2) to A's centre x and 4 pixels into the space bar. It touches A and
    // the top of Space but stops short of B, which lies to the right of A.
    const QPoint to(static_cast<int>(a.center().x()), static_cast<int>(space.top() + 4));
    QTest::mousePress(m_ctrl, Qt::LeftButton, Qt::NoModifier, from);
    // Buttons held is LeftButton, so this move continues the drag. Sending it directly keeps QTest
    // from adding moves.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), m_ctrl->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_ctrl, &move);
    QTest::mouseRelease(m_ctrl, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(m_ctrl->Model().SelectedKeys(), (std::vector<int>{kKeyA, kKeySpace}));
}

// Where a key lands must follow the widget's size, whatever the user-interface scale.
TEST_F(KeyboardCtrlTest, ClicksMapToKeysAtEveryScale)
{
    struct ScaleCase
    {
        const char* name;
        double uiScale;
        QRect designRect;
        QPoint centreOfA; // key A (drawing 10 .. 60 x 10 .. 54) on the widget
    };
    // In the wide box the widget is 600 x 1.5 = 900 pixels wide and the drawing 170 x 1.5 = 255.
    // The drawing is centred at (900 - 255) / 2 = 322.5, so A's centre is 322.5 + 35 x 1.5 = 375.
    // In the tall box A's centre y is 290 + 32 x 2 = 354.
    const ScaleCase cases[] = {
        {"100 %", 1.0, QRect(0, 0, test::kDrawingWidth, test::kDrawingHeight), {35, 32}},
        {"200 %", 2.0, QRect(0, 0, test::kDrawingWidth, test::kDrawingHeight), {70, 64}},
        // 900 x 165 pixels: scale 1.5, the drawing 255 wide centred from x 322.5.
        {"150 % in a wide box (centred)", 1.5, QRect(0, 0, 600, test::kDrawingHeight), {375, 48}},
        // 340 x 800 pixels: scale 2, the drawing 220 high centred from y 290.
        {"200 % in a tall box (centred)", 2.0, QRect(0, 0, test::kDrawingWidth, 400), {70, 354}},
    };
    m_ctrl->SetSelectionMode(SelectionMode::Single);
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // SetRect is called while the case's scale is in force, and the scale goes back to 1.0
        // before the clicks. The width check shows the scale was applied, for example 600 x 1.5 =
        // 900.
        Manager::SetUiScale(c.uiScale);
        m_ctrl->SetRect(c.designRect);
        Manager::SetUiScale(1.0);
        ASSERT_EQ(m_ctrl->width(), static_cast<int>(c.designRect.width() * c.uiScale));
        QTest::mouseClick(m_ctrl, Qt::LeftButton, Qt::NoModifier, c.centreOfA);
        EXPECT_EQ(m_ctrl->GetCurrentKeyValue(), kKeyA);
        EXPECT_EQ(m_ctrl->KeyRectOnWidget(kKeyA).center().toPoint(), c.centreOfA);
        // Key A spans drawing x 10 .. 60: its scaled centre hits it, and a point just inside its
        // right edge too, but the gap just beyond (60 .. 66) hits nothing.
        const QRectF a = m_ctrl->KeyRectOnWidget(kKeyA);
        // A and B must keep the same width at every scale.
        EXPECT_NEAR(a.width(), m_ctrl->KeyRectOnWidget(kKeyB).width(), 0.01);
        for (const int key : {kKeyA, kKeyB, kKeySpace}) {
            Click(key);
            EXPECT_EQ(m_ctrl->GetCurrentKeyValue(), key);
        }
        // B is selected first, so a click 2 pixels inside A's right edge is seen moving the
        // current key back to A.
        Click(kKeyB);
        QTest::mouseClick(m_ctrl, Qt::LeftButton, Qt::NoModifier,
                          QPoint(int(a.right()) - 2, int(a.center().y())));
        EXPECT_EQ(m_ctrl->GetCurrentKeyValue(), kKeyA);
        const double gapX = a.right() + (m_ctrl->KeyRectOnWidget(kKeyB).left() - a.right()) / 2;
        // KeyIndexAtPoint gives -1 at the midpoint of the gap between A and B.
        EXPECT_EQ(m_ctrl->KeyIndexAtPoint(QPointF(gapX, a.center().y())), -1);
    }
}

TEST_F(KeyboardCtrlTest, SelectionIsDrawnOnExactlyTheSelectedKeys)
{
    const auto accentOn = [this](int key) {
        // The board is rendered, and accent pixels are counted inside the key's rectangle only.
        return test::CountPixels(test::Render(*m_ctrl), m_ctrl->KeyRectOnWidget(key), test::IsAccent) > 0;
    };
    m_ctrl->SetSelectionMode(SelectionMode::Multiple);
    // Selecting every key and then inverting leaves none selected. SetKeySelected then selects B
    // alone, and only B may show the accent.
    m_ctrl->ResetAllItemCheck(true);
    EXPECT_TRUE(accentOn(kKeyA) && accentOn(kKeyB) && accentOn(kKeySpace));
    m_ctrl->InvertSelectItem();
    EXPECT_FALSE(accentOn(kKeyA) || accentOn(kKeyB) || accentOn(kKeySpace));
    m_ctrl->SetKeySelected(kKeyB, true);
    EXPECT_FALSE(accentOn(kKeyA));
    EXPECT_TRUE(accentOn(kKeyB));
    EXPECT_FALSE(accentOn(kKeySpace));
}

TEST_F(KeyboardCtrlTest, HoverLightsTheKeyUnderTheMouseOnly)
{
    const QImage before = test::Render(*m_ctrl);
    // A move with no buttons held is a hover over B's centre.
    QMouseEvent move(QEvent::MouseMove, QPointF(CentreOf(kKeyB)),
                     m_ctrl->mapToGlobal(QPointF(CentreOf(kKeyB))), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(m_ctrl, &move);
    const QImage hovered = test::Render(*m_ctrl);
    // DifferencesOutside with an empty rectangle counts every changed pixel. Hover must change
    // pixels only inside B, and the Leave event must restore the first render exactly.
    EXPECT_EQ(test::DifferencesOutside(before, hovered, m_ctrl->KeyRectOnWidget(kKeyB)), 0);
    EXPECT_GT(test::DifferencesOutside(before, hovered, QRectF()), 0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_ctrl, &leave);
    EXPECT_EQ(test::DifferencesOutside(before, test::Render(*m_ctrl), QRectF()), 0);
}

TEST_F(KeyboardCtrlTest, AssignedLabelIsDrawnInsideItsKeyOnly)
{
    const QRectF a = m_ctrl->KeyRectOnWidget(kKeyA);
    const QImage before = test::Render(*m_ctrl);
    // A long combination on a one-unit key must neither spill onto its neighbours nor vanish.
    for (const QString& label : {QStringLiteral("Mute"), QStringLiteral("Ctrl+Shift+Alt+Delete"),
                                 QStringLiteral("Web\nFavorites")}) {
        SCOPED_TRACE(label.toStdString());
        // Each label must change more than 20 pixels, all of them inside A, whether it is short, a
        // long combination or two lines.
        ASSERT_TRUE(m_ctrl->SetKeyItemInfo(kKeyA, label, 2));
        const QImage after = test::Render(*m_ctrl);
        EXPECT_EQ(test::DifferencesOutside(before, after, a), 0);
        EXPECT_GT(test::DifferencesOutside(before, after, QRectF()), 20);
    }
    // SetKeyItemInfo returns false for a key code the picture has no key for.
    EXPECT_FALSE(m_ctrl->SetKeyItemInfo(0x99, QStringLiteral("X"), 2));
}

TEST_F(KeyboardCtrlTest, AdvancedKindsCarryABadgeOtherKindsDoNot)
{
    struct KindCase
    {
        int macroType;
        bool badge;
    };
    // Kinds 14 to 19 carry a badge. Kinds 2, 3, 12 and 20 do not, which tests both ends of the
    // range. A badge shows up as accent pixels inside the key.
    const KindCase cases[] = {{2, false}, {3, false}, {12, false}, {14, true}, {15, true},
                              {16, true}, {17, true}, {18, true},  {19, true}, {20, false}};
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.macroType);
        m_ctrl->SetKeyItemInfo(kKeyA, QStringLiteral("A"), c.macroType);
        const int accent =
            test::CountPixels(test::Render(*m_ctrl), m_ctrl->KeyRectOnWidget(kKeyA), test::IsAccent);
        EXPECT_EQ(accent > 0, c.badge);
    }
}

TEST_F(KeyboardCtrlTest, LightingShowsEachKeysOwnColourWithRedInTheLowByte)
{
    m_ctrl->SetKeyboardCtrlMode(PictureMode::Lighting);
    ASSERT_TRUE(m_ctrl->SetKeyColor(kKeyA, 0x0000FF)); // packed: red in bits 0-7
    ASSERT_TRUE(m_ctrl->SetKeyColor(kKeyB, 0xFF0000)); // blue
    const QImage image = test::Render(*m_ctrl);
    // A must show more than 50 reddish pixels. B is lit blue and Space has no colour set, so
    // neither may show any reddish pixel.
    EXPECT_GT(test::CountPixels(image, m_ctrl->KeyRectOnWidget(kKeyA), test::IsReddish), 50);
    EXPECT_EQ(test::CountPixels(image, m_ctrl->KeyRectOnWidget(kKeyB), test::IsReddish), 0);
    EXPECT_EQ(test::CountPixels(image, m_ctrl->KeyRectOnWidget(kKeySpace), test::IsReddish), 0);
}

// A picture off screen keeps no key pictures, and shown again it paints as before.
TEST_F(KeyboardCtrlTest, HiddenPictureLetsItsKeyPicturesGoAndPaintsTheSameWhenShownAgain)
{
    m_ctrl->SetKeyboardCtrlMode(PictureMode::Lighting);
    ASSERT_TRUE(m_ctrl->SetKeyColor(kKeyA, 0x0000FF));
    m_dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
    // The picture keeps key pictures only once it has painted on screen, so the test waits up to a
    // second for some to appear before taking the reference grab.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_ctrl->KeptKeyPictures() > 0; }, 1000));
    const QImage before = m_ctrl->grab().toImage();

    m_dialog.hide();
    EXPECT_EQ(m_ctrl->KeptKeyPictures(), 0u);

    m_dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_ctrl->KeptKeyPictures() > 0; }, 1000));
    EXPECT_EQ(m_ctrl->grab().toImage(), before);
    EXPECT_GT(test::CountPixels(m_ctrl->grab().toImage(), m_ctrl->KeyRectOnWidget(kKeyA), test::IsReddish), 50);
}

TEST_F(KeyboardCtrlTest, ModesShowTheirOwnMarks)
{
    m_ctrl->SetKeyboardCtrlMode(PictureMode::Calibration);
    const QImage unmarked = test::Render(*m_ctrl);
    // The calibration arguments mark B alone. Its accent pixels appear inside B, and nothing
    // outside B changes.
    m_ctrl->SetKeyCalibration(kKeyB, 300, 1, 2, 10);
    const QImage marked = test::Render(*m_ctrl);
    EXPECT_EQ(test::DifferencesOutside(unmarked, marked, m_ctrl->KeyRectOnWidget(kKeyB)), 0);
    EXPECT_GT(test::CountPixels(marked, m_ctrl->KeyRectOnWidget(kKeyB), test::IsAccent), 0);
    EXPECT_EQ(test::CountPixels(marked, m_ctrl->KeyRectOnWidget(kKeyA), test::IsAccent), 0);

    // The performance display writes each key's actuation under its legend.
    m_ctrl->SetKeyboardCtrlMode(PictureMode::Performance);
    const QImage before = test::Render(*m_ctrl);
    // A's performance record is read and copied, its actuation set to 150, and stored again. Only
    // pixels inside A may change.
    KeyPerfInfo perf = *m_ctrl->GetKeyPerfInfo(kKeyA);
    perf.actuation = 150;
    m_ctrl->SetKeyPerfInfo(kKeyA, perf);
    const QImage after = test::Render(*m_ctrl);
    EXPECT_EQ(test::DifferencesOutside(before, after, m_ctrl->KeyRectOnWidget(kKeyA)), 0);
    EXPECT_GT(test::DifferencesOutside(before, after, QRectF()), 0);
}

TEST(ActuationText, ShowsMillimetresByTheModelsScale)
{
    struct Case
    {
        int actuation;
        PrecisionRecord precision;
        const char* text;
    };
    // An empty record reads the value as fiftieths as well, so 200 / 50 gives "4.00". A value of 0
    // gives "0.00" on either scale.
    const Case cases[] = {
        {75, {2, 2, 1, 5, 1, 110, 25}, "1.50"},  // model 102: fiftieths
        {75, {1, 1, 1, 10, 1, 220, 50}, "0.75"}, // models 101, 103: hundredths
        {200, {}, "4.00"},                       // no model yet: as the pair-key editor stores them
        {0, {2, 2, 1, 5, 1, 110, 25}, "0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActuationText(c.actuation, c.precision), QString::fromLatin1(c.text)) << c.actuation;
}

// The worker changes the model on its own thread; the picture must catch up without being told.
TEST_F(KeyboardCtrlTest, RepaintsWhenTheWorkerChangesTheModel)
{
    std::atomic<int> paints{0};
    struct PaintCounter : QObject
    {
        std::atomic<int>* count;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    } counter;
    counter.count = &paints;
    m_ctrl->installEventFilter(&counter);
    m_dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
    // Waiting 100 ms lets the first paints after showing finish before the baseline count is
    // taken.
    QTest::qWait(100);
    const int settled = paints.load();
    // The worker changes the model on its own thread, between EnterCriSec and LeaveCriSec, and
    // sends the widget nothing. The repaint has to come from the picture noticing the change.
    std::thread worker([this] {
        m_ctrl->Model().EnterCriSec();
        m_ctrl->Model().SetKeyItemInfo(kKeyA, QStringLiteral("Vol+"), 6);
        m_ctrl->Model().LeaveCriSec();
    });
    worker.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.load() > settled; }, 1000));
    // Without changes it stays quiet.
    QTest::qWait(50);
    // After the repaint, no paint may arrive in the next 150 ms while nothing changes.
    const int after = paints.load();
    QTest::qWait(150);
    EXPECT_EQ(paints.load(), after);
    m_ctrl->removeEventFilter(&counter);
}

// An idle picture must not wake the program: it polls only after a change, and not at all
// while it is off screen.
TEST_F(KeyboardCtrlTest, PollsOnlyWhileChangesComeAndOnlyOnScreen)
{
    struct PaintCounter : QObject
    {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++count;
            return false;
        }
    } paints;
    m_ctrl->installEventFilter(&paints);
    EXPECT_FALSE(m_ctrl->IsPolling()) << "not shown yet";
    m_dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
    // After the first show settles, polling stops because nothing changes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_ctrl->IsPolling(); }, 1000)) << "nothing changes";

    // A change on the worker's thread wakes it.
    int before = paints.count;
    // A live travel change from another thread must produce a paint, and polling must stop again
    // afterwards.
    std::thread([this] { m_ctrl->Model().SetLiveTravel(kKeyA, 120); }).join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count > before; }, 1000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_ctrl->IsPolling(); }, 1000)) << "quiet again";

    // Off screen a change is left for the show.
    m_dialog.hide();
    // While the dialog is hidden, a change leaves polling off. Showing the dialog again paints the
    // change, and polling then stops.
    std::thread([this] { m_ctrl->Model().SetKeyItemInfo(kKeyB, QStringLiteral("Mute"), 6); }).join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_ctrl->IsPolling()) << "hidden";
    before = paints.count;
    m_dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count > before; }, 1000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_ctrl->IsPolling(); }, 1000));

    // Minimised is off screen too.
    m_dialog.showMinimized();
    QCoreApplication::processEvents();
    // A minimised window counts as off screen, so this change starts no polling either.
    std::thread([this] { m_ctrl->Model().SetLiveTravel(kKeyA, 0); }).join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_ctrl->IsPolling()) << "minimised";
    m_ctrl->removeEventFilter(&paints);
}

// Live travel streams in many times a second: only the keys that changed are repainted, and
// every one of them is.
TEST_F(KeyboardCtrlTest, LiveChangesRepaintExactlyTheChangedKeys)
{
    struct RegionRecorder : QObject
    {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } recorder;
    m_ctrl->SetKeyboardCtrlMode(PictureMode::Performance);
    m_ctrl->installEventFilter(&recorder);
    m_dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
    QTest::qWait(100);

    struct Change
    {
        const char* name;
        std::function<void(KeyboardModel&)> apply;
        std::vector<int> changedKeys;
    };
    const Change changes[] = {
        {"live travel of one key", [](KeyboardModel& m) { m.SetLiveTravel(kKeyA, 250); }, {kKeyA}},
        {"a label",
         [](KeyboardModel& m) { m.SetKeyItemInfo(kKeySpace, QStringLiteral("Fn"), 12); },
         {kKeySpace}},
        {"two keys in one lock",
         [](KeyboardModel& m) {
             m.EnterCriSec();
             m.SetLiveTravel(kKeyA, 0);
             m.SetLiveTravel(kKeyB, 300);
             m.LeaveCriSec();
         },
         {kKeyA, kKeyB}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // The region is cleared for each change. After the first paint, a further 80 ms catches
        // any later paints caused by the same change.
        recorder.painted = QRegion();
        std::thread worker([&] { change.apply(m_ctrl->Model()); });
        worker.join();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.painted.isEmpty(); }, 1000));
        QTest::qWait(80);
        for (const int key : {kKeyA, kKeyB, kKeySpace}) {
            // A changed key's whole aligned rectangle must be inside the painted region. For an
            // unchanged key only its rectangle shrunk by 4 pixels on each side must stay
            // untouched, which allows a neighbour's repaint to overlap its edge.
            const QRect keyRect = m_ctrl->KeyRectOnWidget(key).toAlignedRect();
            const bool changed = std::find(change.changedKeys.begin(), change.changedKeys.end(), key) !=
                                 change.changedKeys.end();
            if (changed)
                EXPECT_TRUE(recorder.painted.contains(keyRect)) << key;
            else
                EXPECT_FALSE(recorder.painted.intersects(keyRect.adjusted(4, 4, -4, -4))) << key;
        }
    }
    // A new drawing repaints everything.
    recorder.painted = QRegion();
    // Switching the display mode repaints the whole widget rectangle.
    m_ctrl->SetKeyboardCtrlMode(PictureMode::Keys);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.painted.contains(m_ctrl->rect()); }, 1000));
    m_ctrl->removeEventFilter(&recorder);
}

TEST_F(KeyboardCtrlTest, DropOnAKeyIsPostedWithThatKeyAndTheDroppedValue)
{
    KeyDragPayload payload;
    payload.source = KeyDragSource::ValueList;
    payload.value = 0xE9;
    payload.label = QStringLiteral("Vol+");
    std::unique_ptr<QMimeData> data(EncodeKeyDrag(payload));
    // The drop on B's centre is accepted. The notice is posted, so it arrives only when events are
    // processed, with B's key code as value and the label as text.
    EXPECT_TRUE(Drop(QPointF(CentreOf(kKeyB)), data.get()));
    // Posted: nothing reaches the page while the drag is still being handled.
    EXPECT_TRUE(m_dialog.received.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(m_dialog.received.size(), 1u);
    EXPECT_EQ(m_dialog.received[0].code, kNotifyValueDropped);
    EXPECT_EQ(m_dialog.received[0].value, kKeyB);
    EXPECT_EQ(m_dialog.received[0].text, QStringLiteral("Vol+"));
    ASSERT_TRUE(m_ctrl->LastDrop().has_value());
    EXPECT_EQ(m_ctrl->LastDrop()->keyCode, kKeyB);
    // LastDrop records the target key and a payload equal to the one encoded.
    EXPECT_EQ(m_ctrl->LastDrop()->payload, payload);
}

TEST_F(KeyboardCtrlTest, DropsOffTheKeysOrWithForeignDataAreRefused)
{
    KeyDragPayload payload;
    payload.value = 0xE9;
    payload.label = QStringLiteral("Vol+");
    std::unique_ptr<QMimeData> ours(EncodeKeyDrag(payload));
    QMimeData foreign;
    // This data uses the program's MIME type but holds text where a number belongs, so decoding
    // refuses it.
    foreign.setData(QString::fromLatin1(kKeyDragMimeType), "{\"value\": \"DROP TABLE\"}");
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    // The three drops are the program's own data at (2, 2) off every key, foreign JSON on A and
    // plain text on A.
    const std::pair<QPointF, QMimeData*> drops[] = {
        {QPointF(2, 2), ours.get()}, {QPointF(CentreOf(kKeyA)), &foreign}, {QPointF(CentreOf(kKeyA)), &text}};
    for (const auto& [point, data] : drops)
        EXPECT_FALSE(Drop(point, data));
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_dialog.received.empty());
    EXPECT_FALSE(m_ctrl->LastDrop().has_value());
}

TEST(KeyboardWidgets, RegistrationReplacesThePlaceholders)
{
    RegisterKeyboardWidgets();
    QWidget parent;
    // Each registered kind must build a control with the given id 7 whose widget is not of the
    // placeholder class. The KeyboardCtrl kind must yield a KeyboardCtrl.
    for (const QString& kind : KeyboardWidgetKinds()) {
        SCOPED_TRACE(kind.toStdString());
        std::unique_ptr<MControl> control(CreateControlOfKind(kind, 7, &parent));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetId(), 7);
        EXPECT_STRNE(control->Widget()->metaObject()->className(), "kx::KeyboardPlaceholder");
    }
    std::unique_ptr<MControl> picture(CreateControlOfKind(QStringLiteral("KeyboardCtrl"), 1, &parent));
    EXPECT_NE(dynamic_cast<KeyboardCtrl*>(picture.get()), nullptr);
}

// The live colour mirror recolours every key at once, many times a second. One paint of a whole
// lit board holds the window longer than a frame, so the keys are painted a part at a time, and
// every key still ends up painted in its new colour.
TEST_F(KeyboardCtrlTest, EveryKeyChangingAtOnceIsPaintedAPartAtATimeAndCompletely)
{
    // The board is 17 x 6 = 102 keys at a 40-pixel pitch. Each key is 36 pixels square inside a
    // 2-pixel margin, with codes 1 to 102 row by row.
    constexpr int kColumns = 17;
    constexpr int kRows = 6;
    constexpr int kPitch = 40;
    KeyboardModel& model = m_ctrl->Model();
    model.ClearItem();
    model.SetWidthAndHeight(kColumns * kPitch, kRows * kPitch);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const int left = column * kPitch;
            const int top = row * kPitch;
            model.AddKeyItem(KeyItem{QStringLiteral("K"), {}, 1 + row * kColumns + column,
                                     {left + 2, top + 2, left + kPitch - 2, top + kPitch - 2}, {}});
        }
    m_ctrl->SetKeyboardCtrlMode(PictureMode::Lighting);
    // The widget is sized to the 680 x 240 drawing, and the dialog is 20 pixels larger each way.
    m_ctrl->resize(kColumns * kPitch, kRows * kPitch);
    m_dialog.resize(kColumns * kPitch + 20, kRows * kPitch + 20);

    struct PaintRecorder : QObject
    {
        std::vector<QRegion> paints;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                paints.push_back(static_cast<QPaintEvent*>(event)->region());
            return false;
        }
    } recorder;
    m_dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
    QTest::qWait(100);
    // The filter is installed after the first paints have settled, so only the paints caused by
    // the recolouring are recorded.
    m_ctrl->installEventFilter(&recorder);

    // All 102 keys are recoloured in one locked change on another thread.
    std::thread([&] {
        model.EnterCriSec();
        for (int code = 1; code <= kColumns * kRows; ++code)
            model.SetKeyColor(code, 0x0000ff);
        model.LeaveCriSec();
    }).join();
    // The paint regions are joined, and every key's rectangle shrunk by 2 pixels must lie inside
    // the union.
    const auto everyKeyPainted = [&] {
        QRegion painted;
        for (const QRegion& region : recorder.paints)
            painted += region;
        for (int code = 1; code <= kColumns * kRows; ++code)
            if (!painted.contains(m_ctrl->KeyRectOnWidget(code).toAlignedRect().adjusted(2, 2, -2, -2)))
                return false;
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor(everyKeyPainted, 2000));
    EXPECT_GE(recorder.paints.size(), 3u) << "102 keys at most 32 a paint";
    // No single paint may reach the inner area, shrunk by 4 pixels, of more than 40 of the 102
    // keys.
    for (const QRegion& region : recorder.paints) {
        int keys = 0;
        for (int code = 1; code <= kColumns * kRows; ++code)
            if (region.intersects(m_ctrl->KeyRectOnWidget(code).toAlignedRect().adjusted(4, 4, -4, -4)))
                ++keys;
        EXPECT_LE(keys, 40) << "one paint took most of the board";
    }
    // Once everything is on screen the picture stops asking for paints.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_ctrl->IsPolling(); }, 1000));
    m_ctrl->removeEventFilter(&recorder);
}

} // namespace
} // namespace kx
