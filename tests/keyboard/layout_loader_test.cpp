// LoadLayout: pictures, key matrix, lighting limits, hooks and failure rules.
#include "keyboard/keyboard_model.h"
#include "keyboard/layout_loader.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// Four keys exercise the row_col forms: "0-0" and "1,13" both parse as row and column. "8-0" and
// "0-32" fall outside the eight-by-thirty-two key matrix, so those keys are drawn but never stored
// in it. Codes are read as hex, so "104" is 0x104.
const QByteArray kLayoutA = R"(<?xml version="1.0" encoding="UTF-8"?>
<device.info>
  <light rgb_keyboard="1" brightness_max="255"/>
  <Keyboard bk_color="ff101010" width="300" height="120" row_count="2" col_count="14">
    <KeyItems>
      <key code="29" name="Esc" desc="Escape" rect_left="10" rect_top="10" rect_width="52" rect_height="52" row_col="0-0"/>
      <key code="E0" name="Ctrl" desc="Left Control" rect_left="10" rect_top="66" rect_width="66" rect_height="52" row_col="1,13"/>
      <key code="FF" name="Fn" desc="Fn" rect_left="80" rect_top="66" rect_width="52" rect_height="52" row_col="8-0"/>
      <key code="104" name="Wide" desc="" rect_left="140" rect_top="66" rect_width="52" rect_height="52" row_col="0-32"/>
    </KeyItems>
  </Keyboard>
</device.info>
)";

// No "light": lighting limits stay as the previous model left them.
const QByteArray kLayoutB = R"(<device.info>
  <Keyboard bk_color="ff202020" width="200" height="60">
    <KeyItems>
      <key code="04" name="A" rect_left="0" rect_top="0" rect_width="52" rect_height="52" row_col="0-1"/>
    </KeyItems>
  </Keyboard>
</device.info>)";

// An rgb_keyboard of 2 turns the flag off, while brightness_max is still read; the board has no
// KeyItems.
const QByteArray kLayoutNotRgb = R"(<device.info><light rgb_keyboard="2" brightness_max="50"/>
  <Keyboard width="10" height="10"/></device.info>)";

// Each test gets a fresh temp folder and a loader over it with five models and two registered
// pictures. Its hooks record every call as one string in m_calls, in call order.
class LayoutLoaderTest : public ::testing::Test
{
protected:
    LayoutLoaderTest() : m_loader(m_folder.Path())
    {
        // The loader finds each model's file as layouts/<modelKey>.xml. Model 103 (vx28) therefore
        // has no file, and 105 gets one whose root element is not device.info.
        m_folder.WriteFile("layouts/vx20_ultra.xml", kLayoutA);
        m_folder.WriteFile("layouts/vx20_core.xml", kLayoutB);
        m_folder.WriteFile("layouts/notrgb.xml", kLayoutNotRgb);
        m_folder.WriteFile("layouts/broken.xml", "<other.root/>");
        // Each entry is id, display name and model key, the fields the hooks read back as modelId
        // and displayName.
        m_loader.SetModels({{101, "KELVARONIX-VX20-ULTRA", "vx20_ultra"},
                            {102, "KELVARONIX-VX20-CORE", "vx20_core"},
                            {103, "KELVARONIX-VX28", "vx28"},
                            {104, "NOT-RGB", "notrgb"},
                            {105, "BROKEN", "broken"}});
        // Both pictures receive the same layout on each load.
        m_loader.AddKeyboard(&m_keys);
        m_loader.AddKeyboard(&m_lighting);
        LayoutHooks hooks;
        hooks.showModelName = [this](const LayoutModel& m) { m_calls << "name " + m.displayName; };
        hooks.openModelDatabase = [this](const LayoutModel& m) {
            m_calls << "db " + QString::number(m.modelId);
        };
        hooks.setLightLimits = [this](int b, int lo, int hi) {
            m_calls << QStringLiteral("light %1 %2..%3").arg(b).arg(lo).arg(hi);
        };
        hooks.clearKeyPositionMaps = [this] { m_calls << "clear maps"; };
        hooks.setMacroBackground = [this](const QString& p) { m_calls << "macro " + p; };
        m_loader.SetHooks(hooks);
    }

    // Declared before m_loader, so the folder exists before the loader is built from its path;
    // members are constructed in declaration order.
    test::TempFolder m_folder;
    LayoutLoader m_loader;
    KeyboardModel m_keys;
    KeyboardModel m_lighting;
    QStringList m_calls;
};

TEST_F(LayoutLoaderTest, FillsEveryPictureInFileOrder)
{
    ASSERT_TRUE(m_loader.LoadLayout(101));
    for (const KeyboardModel* picture : {&m_keys, &m_lighting}) {
        EXPECT_EQ(picture->Width(), 300);
        EXPECT_EQ(picture->Height(), 120);
        EXPECT_EQ(picture->KeyboardColor(), 0xff101010u);
        const std::vector<KeyView> keys = picture->Keys();
        ASSERT_EQ(keys.size(), 4u);
        EXPECT_EQ(keys[0].item.keyCode, 0x29);
        EXPECT_EQ(keys[0].item.label, QStringLiteral("Esc"));
        EXPECT_EQ(keys[0].item.desc, QStringLiteral("Escape"));
        EXPECT_EQ(keys[1].item.keyCode, 0xE0);
        // KeyRect holds left, top, right and bottom. The "1,13" key has left 10 and width 66,
        // giving right 76; top 66 plus height 52 gives bottom 118.
        EXPECT_EQ(keys[1].item.rect, (KeyRect{10, 66, 76, 118}));
        // The file gives no colour for the key, so it keeps kDefaultKeyColor.
        EXPECT_EQ(keys[1].item.color, kDefaultKeyColor);
        EXPECT_EQ(keys[2].item.keyCode, 0xFF);
        EXPECT_EQ(keys[3].item.keyCode, 0x104); // drawn, although its cell is outside the matrix
    }
    // On a successful load the hooks run in this order: name, database, light limits, clearing the
    // position maps, macro background.
    EXPECT_EQ(m_calls, (QStringList{"name KELVARONIX-VX20-ULTRA", "db 101", "light 255 0..4", "clear maps",
                                    "macro keyboard/keyboardctrl_bg.png"}));
}

TEST_F(LayoutLoaderTest, KeyMatrixHoldsLowBytesOfCellsInsideEightByThirtyTwo)
{
    ASSERT_TRUE(m_loader.LoadLayout(101));
    const LayoutState state = m_loader.State();
    EXPECT_EQ(state.matrixRows, 2);
    EXPECT_EQ(state.matrixColumns, 14);
    // Value-initialised, so every cell not set below is zero, including those the out-of-matrix
    // keys would have taken.
    KeyMatrix expected{};
    expected[0][0] = 0x29;
    expected[1][13] = 0xE0;               // "1,13" and code E0 (left Control)
    EXPECT_EQ(state.keyMatrix, expected); // "8-0" and "0-32" are not stored
    EXPECT_TRUE(state.rgbKeyboard);
    EXPECT_EQ(state.brightnessMax, 255);
    EXPECT_EQ(state.model.modelKey, QStringLiteral("vx20_ultra"));
}

// A second load of the same model replaces the keys rather than appending them, and drops any
// check marks set between the loads.
TEST_F(LayoutLoaderTest, LoadingTheSameModelTwiceGivesEachKeyOnce)
{
    ASSERT_TRUE(m_loader.LoadLayout(101));
    // Marks every key, so the check count after the reload shows that no mark was carried over.
    m_keys.ResetAllItemCheck(true);
    ASSERT_TRUE(m_loader.LoadLayout(101));
    EXPECT_EQ(m_keys.KeyCount(), 4);
    EXPECT_EQ(m_lighting.KeyCount(), 4);
    EXPECT_EQ(m_keys.GetCheckItemCount(), 0);
}

// Model 101 first sets rgb on and brightness to 255. kLayoutB has no light element, so both
// survive and the light hook is not called.
TEST_F(LayoutLoaderTest, LayoutWithoutLightKeepsRgbFlagAndBrightness)
{
    ASSERT_TRUE(m_loader.LoadLayout(101));
    m_calls.clear();
    ASSERT_TRUE(m_loader.LoadLayout(102));
    const LayoutState state = m_loader.State();
    EXPECT_TRUE(state.rgbKeyboard);
    EXPECT_EQ(state.brightnessMax, 255);
    EXPECT_EQ(state.matrixRows, 0); // absent attributes read as 0
    KeyMatrix expected{};
    expected[0][1] = 0x04; // the previous model's cells are gone
    EXPECT_EQ(state.keyMatrix, expected);
    EXPECT_FALSE(m_calls.join(',').contains("light"));
    EXPECT_EQ(m_keys.KeyCount(), 1);
}

// Only an rgb_keyboard of exactly 1 turns the flag on; brightness_max is taken whatever the flag.
TEST_F(LayoutLoaderTest, RgbOnlyForExactlyOne)
{
    ASSERT_TRUE(m_loader.LoadLayout(104));
    EXPECT_FALSE(m_loader.State().rgbKeyboard);
    EXPECT_EQ(m_loader.State().brightnessMax, 50);
}

TEST_F(LayoutLoaderTest, UnreadableLayoutLeavesEmptyPicturesAndKeepsLightLimits)
{
    // 103 has no file at all, 105 the wrong root element.
    for (int model : {103, 105}) {
        // Reloaded on each pass, so every failing load starts from the same loaded state.
        ASSERT_TRUE(m_loader.LoadLayout(101));
        m_calls.clear();
        // A missing file and a wrong root element fail the same way: pictures and key matrix are
        // emptied, keysLoaded is false and light limits are kept, yet the current model still
        // switches to the failing id.
        EXPECT_FALSE(m_loader.LoadLayout(model));
        EXPECT_EQ(m_keys.KeyCount(), 0) << model;
        EXPECT_EQ(m_lighting.KeyCount(), 0) << model;
        const LayoutState state = m_loader.State();
        EXPECT_FALSE(state.keysLoaded);
        EXPECT_EQ(state.keyMatrix, KeyMatrix{});
        EXPECT_EQ(state.matrixRows, 0);
        EXPECT_TRUE(state.rgbKeyboard);
        EXPECT_EQ(state.brightnessMax, 255);
        EXPECT_EQ(state.model.modelId, model);
        // The model's database is still opened: the settings do not depend on the picture.
        EXPECT_TRUE(m_calls.contains("db " + QString::number(model))) << model;
        EXPECT_TRUE(m_calls.contains("clear maps")) << model;
        // Only 103 reports a macro background; for 105 none is reported.
        EXPECT_EQ(m_calls.contains("macro keyboard/macro_68.png"), model == 103) << model;
    }
}

TEST_F(LayoutLoaderTest, UnknownModelChangesNothing)
{
    ASSERT_TRUE(m_loader.LoadLayout(101));
    m_calls.clear();
    // An id absent from SetModels returns false before any hook runs, leaving the pictures and the
    // current model as they were.
    EXPECT_FALSE(m_loader.LoadLayout(999));
    EXPECT_TRUE(m_calls.isEmpty());
    EXPECT_EQ(m_keys.KeyCount(), 4);
    EXPECT_EQ(m_loader.State().model.modelId, 101);
}

TEST(MacroBackground, SeventyFivePercentBoardsAndTheSixtyEightKeyBoard)
{
    // Ids 101 and 102 share one background and 103 has its own; an id without one gives an empty
    // string.
    EXPECT_EQ(MacroBackgroundOf(101), QStringLiteral("keyboard/keyboardctrl_bg.png"));
    EXPECT_EQ(MacroBackgroundOf(102), QStringLiteral("keyboard/keyboardctrl_bg.png"));
    EXPECT_EQ(MacroBackgroundOf(103), QStringLiteral("keyboard/macro_68.png"));
    EXPECT_TRUE(MacroBackgroundOf(4).isEmpty());
}

} // namespace
} // namespace kx
