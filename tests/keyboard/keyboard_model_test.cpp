// KeyboardModel: selection, colours, labels and performance values of a picture's keys.
#include "keyboard/keyboard_model.h"

#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace kx {
namespace {

// Lookups by code (SetKeySelected, SetKeyColor, Key) use these values, while ClickKey and
// KeyIndexAt work with the key's index 0..3.
constexpr int kA = 0x04;
constexpr int kB = 0x05;
constexpr int kC = 0x06;
constexpr int kFn = 0xFF;

// Four keys in a row, 50 pixels apart; the last one repeats kA's code.
void AddRow(KeyboardModel& model)
{
    // Width 220 covers the last key, whose right edge is 198.
    model.SetWidthAndHeight(220, 60);
    const int codes[] = {kA, kB, kC, kFn};
    for (int i = 0; i < 4; ++i) {
        KeyItem item;
        item.keyCode = codes[i];
        item.label = QString::number(codes[i]);
        // Key i spans x from 50i to 50i + 48, e.g. key 3 spans 150..198, which leaves a two-pixel
        // gap between neighbours.
        item.rect = {i * 50, 0, i * 50 + 48, 48};
        model.AddKeyItem(item);
    }
}

// Each case builds a fresh model with the four-key row. The selected codes are listed in key
// order.
struct SelectionCase
{
    const char* what;
    SelectionMode mode;
    // A std::function lets one case run several model calls, joined here with the comma operator.
    std::function<void(KeyboardModel&)> steps;
    std::vector<int> selected;
};

TEST(KeyboardModelSelection, OperationsGiveTheSelectedKeys)
{
    // In Single mode a repeated click keeps the key selected rather than clearing it. Unknown
    // codes and out-of-range indexes (4, -1) change nothing. ClearItem followed by AddRow gives
    // unselected keys.
    const SelectionCase cases[] = {
        {"nothing at first", SelectionMode::Multiple, [](KeyboardModel&) {}, {}},
        {"clicks add keys",
         SelectionMode::Multiple,
         [](KeyboardModel& m) { m.ClickKey(0), m.ClickKey(2); },
         {kA, kC}},
        {"a second click removes",
         SelectionMode::Multiple,
         [](KeyboardModel& m) { m.ClickKey(0), m.ClickKey(2), m.ClickKey(0); },
         {kC}},
        {"single mode keeps the last click",
         SelectionMode::Single,
         [](KeyboardModel& m) { m.ClickKey(0), m.ClickKey(2), m.ClickKey(2); },
         {kC}},
        {"all",
         SelectionMode::Multiple,
         [](KeyboardModel& m) { m.ResetAllItemCheck(true); },
         {kA, kB, kC, kFn}},
        {"none",
         SelectionMode::Multiple,
         [](KeyboardModel& m) { m.ClickKey(1), m.ResetAllItemCheck(false); },
         {}},
        {"invert",
         SelectionMode::Multiple,
         [](KeyboardModel& m) { m.ClickKey(1), m.InvertSelectItem(); },
         {kA, kC, kFn}},
        {"invert twice",
         SelectionMode::Multiple,
         [](KeyboardModel& m) { m.ClickKey(1), m.InvertSelectItem(), m.InvertSelectItem(); },
         {kB}},
        {"by code", SelectionMode::Multiple, [](KeyboardModel& m) { m.SetKeySelected(kFn, true); }, {kFn}},
        {"by code in single mode",
         SelectionMode::Single,
         [](KeyboardModel& m) { m.SetKeySelected(kA, true), m.SetKeySelected(kB, true); },
         {kB}},
        {"unknown code and index",
         SelectionMode::Multiple,
         [](KeyboardModel& m) { m.SetKeySelected(0x99, true), m.ClickKey(4), m.ClickKey(-1); },
         {}},
        {"clearing the keys",
         SelectionMode::Multiple,
         [](KeyboardModel& m) { m.ResetAllItemCheck(true), m.ClearItem(), AddRow(m); },
         {}},
    };
    // Each case checks that three views of the selection agree: the list, the count, and the first
    // selected code, which is 0 when nothing is selected.
    for (const SelectionCase& c : cases) {
        KeyboardModel model;
        model.SetSelectionMode(c.mode);
        AddRow(model);
        c.steps(model);
        EXPECT_EQ(model.SelectedKeys(), c.selected) << c.what;
        EXPECT_EQ(model.GetCheckItemCount(), static_cast<int>(c.selected.size())) << c.what;
        EXPECT_EQ(model.GetSelectKey(), c.selected.empty() ? 0 : c.selected.front()) << c.what;
    }
}

TEST(KeyboardModelSelection, ClickAnswersTheKeyCodeAndHitTestingUsesTheRectangles)
{
    KeyboardModel model;
    AddRow(model);
    EXPECT_EQ(model.KeyIndexAt(0, 0), 0);
    EXPECT_EQ(model.KeyIndexAt(47, 47), 0);
    // x = 48 is key 0's right edge, and it counts as outside. The same holds for the bottom edge
    // at y = 48 below, so a rectangle excludes its right and bottom edges.
    EXPECT_EQ(model.KeyIndexAt(48, 10), -1); // the gap between two keys
    EXPECT_EQ(model.KeyIndexAt(160, 10), 3);
    EXPECT_EQ(model.KeyIndexAt(10, 48), -1);
    // ClickKey returns the clicked key's code, or 0 for an index with no key.
    EXPECT_EQ(model.ClickKey(3), kFn);
    EXPECT_EQ(model.ClickKey(7), 0);
}

TEST(KeyboardModelColours, SelectedKeysTakeTheColourOthersKeepTheirs)
{
    KeyboardModel model;
    AddRow(model);
    // New keys start with kDefaultKeyColor until something recolours them.
    EXPECT_EQ(model.GetKeyItems().front().color, kDefaultKeyColor);
    model.ResetAllItemsColor(0);
    model.SetKeySelected(kB, true);
    model.SetKeySelected(kFn, true);
    // Only the selected kB and kFn take this colour. kC keeps the 0 from ResetAllItemsColor, and
    // kA gets its own colour on the next line.
    model.SetAllSelectColor(0x0000FF);
    EXPECT_TRUE(model.SetKeyColor(kA, 0x00FF00));
    EXPECT_FALSE(model.SetKeyColor(0x99, 0x123456));
    EXPECT_EQ(model.GetKeyItems(),
              (std::vector<KeyColorState>{
                  {kA, false, 0x00FF00}, {kB, true, 0x0000FF}, {kC, false, 0}, {kFn, true, 0x0000FF}}));
    // This overrides every key, whether selected or not.
    model.SetLightModeColor(0, 0xABCDEF);
    for (const KeyColorState& key : model.GetKeyItems()) {
        EXPECT_EQ(key.color, 0xABCDEFu);
    }
}

TEST(KeyboardModelKeys, ACodeThatAppearsTwiceAnswersWithItsFirstKey)
{
    KeyboardModel model;
    AddRow(model);
    KeyItem again;
    again.keyCode = kA;
    again.rect = {200, 0, 248, 48};
    model.AddKeyItem(again);
    // Only the first key with code kA, at index 0, takes the label and macro type; the duplicate
    // at index 4 keeps macro type 0.
    EXPECT_TRUE(model.SetKeyItemInfo(kA, QStringLiteral("M1"), 3));
    const std::vector<KeyView> keys = model.Keys();
    EXPECT_EQ(keys[0].item.label, QStringLiteral("M1"));
    EXPECT_EQ(keys[0].macroType, 3);
    EXPECT_EQ(keys[4].macroType, 0);
    EXPECT_FALSE(model.SetKeyItemInfo(0x99, QStringLiteral("x"), 2));
}

TEST(KeyboardModelPerformance, AKeyShowsItsValuesAndTheSelectedKeysTheBottomMark)
{
    KeyboardModel model;
    AddRow(model);
    // A known key answers with a default KeyPerfInfo; an unknown code answers with an empty
    // result.
    EXPECT_EQ(model.GetKeyPerfInfo(kA), KeyPerfInfo{});
    EXPECT_FALSE(model.GetKeyPerfInfo(0x99));

    const KeyPerfInfo eight{7, 0x12, 200, 10, 20, 1, 3, 4};
    EXPECT_TRUE(model.SetKeyPerfInfo(kA, eight));
    EXPECT_EQ(model.GetKeyPerfInfo(kA), eight);
    EXPECT_EQ(model.GetKeyPerfInfo(kB), KeyPerfInfo{});
    EXPECT_FALSE(model.SetKeyPerfInfo(0x99, eight));

    model.SetKeySelected(kA, true);
    // Bottom rapid trigger goes only to the selected keys, so kB stays at its default.
    model.SetBottomrapidtrigger(true, 10);
    EXPECT_EQ(model.Key(kA)->bottomTrigger, (KeyBottomTrigger{true, 10}));
    EXPECT_EQ(model.Key(kB)->bottomTrigger, KeyBottomTrigger{});
}

TEST(KeyboardModelLive, TravelCalibrationAndKeyTestMarks)
{
    KeyboardModel model;
    AddRow(model);
    EXPECT_TRUE(model.SetLiveTravel(kB, 123));
    EXPECT_FALSE(model.SetLiveTravel(0x99, 1));
    EXPECT_EQ(model.Key(kB)->liveTravel, 123);
    // 75 is a fresh key's default actuation, and SetLiveTravel leaves it alone.
    EXPECT_EQ(model.GetKeyPerfInfo(kB)->actuation, 75); // live travel is not the actuation point

    EXPECT_TRUE(model.SetKeyCalibration(kC, 300, 2, 1234, 500));
    EXPECT_EQ(model.Key(kC)->calibration, (KeyCalibration{true, 300, 2, 1234, 500}));
    // ResetKeyCalibration returns the calibration of every key to its default.
    model.ResetKeyCalibration();
    EXPECT_EQ(model.Key(kC)->calibration, KeyCalibration{});

    EXPECT_TRUE(model.SetKeyState(kA, KeyTestState::Held));
    EXPECT_TRUE(model.SetKeyState(kB, KeyTestState::Released));
    EXPECT_EQ(model.Key(kA)->testState, KeyTestState::Held);
    model.ResetKeyState();
    EXPECT_EQ(model.Key(kA)->testState, KeyTestState::Untested);
    EXPECT_EQ(model.Key(kB)->testState, KeyTestState::Untested);
}

TEST(KeyboardModelLock, HeldLockLetsTheSameThreadReadAndChangeEveryKey)
{
    KeyboardModel model;
    AddRow(model);
    const std::uint64_t before = model.Revision();
    // While the lock is held, the same thread calls getters and setters that use the lock too. The
    // test needs these calls to return rather than block, and Revision must grow with each change.
    model.EnterCriSec();
    for (int code : {kA, kB, kC, kFn}) {
        KeyPerfInfo perf = *model.GetKeyPerfInfo(code);
        perf.actuation = 100;
        model.SetKeyPerfInfo(code, perf);
    }
    model.LeaveCriSec();
    EXPECT_GT(model.Revision(), before);
    EXPECT_EQ(model.GetKeyPerfInfo(kFn)->actuation, 100);
}

TEST(KeyboardModelLock, AReaderNeverSeesHalfALayoutWhileTheWorkerReloadsIt)
{
    KeyboardModel model;
    AddRow(model);
    // The worker clears and refills the row inside one EnterCriSec/LeaveCriSec pair. A reader's
    // Keys() must therefore see either the old four keys or the new four, never an empty or partly
    // built list.
    std::thread worker([&model] {
        for (int round = 0; round < 2000; ++round) {
            model.EnterCriSec();
            model.ClearItem();
            AddRow(model);
            model.LeaveCriSec();
            // This call runs outside the held section, so the reader also contends with single-key
            // writes.
            model.SetLiveTravel(kB, round);
        }
    });
    int partial = 0;
    for (int read = 0; read < 2000; ++read) {
        const std::size_t count = model.Keys().size();
        // Any count other than 4 counts as a torn read.
        partial += count == 4 ? 0 : 1;
    }
    worker.join();
    EXPECT_EQ(partial, 0);
}

TEST(KeyboardModelHover, OnlyAnExistingKeyCanBeHovered)
{
    KeyboardModel model;
    AddRow(model);
    model.SetHoverIndex(2);
    EXPECT_EQ(model.HoverIndex(), 2);
    // An index with no key resets hover to -1 instead of keeping the previous 2.
    model.SetHoverIndex(9);
    EXPECT_EQ(model.HoverIndex(), -1);
    model.SetHoverIndex(1);
    // Clearing the keys also clears the hover index.
    model.ClearItem();
    EXPECT_EQ(model.HoverIndex(), -1);
}

} // namespace
} // namespace kx
