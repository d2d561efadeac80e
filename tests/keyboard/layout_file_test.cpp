// Reading layout files: elements, attributes, missing parts and unusable files.
#include "keyboard/layout_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// The file covers hex codes in upper and lower case, an ARGB background in hex, both row_col
// separators ("5-0" and "1,13"), an empty icon, and an &#10; entity inside a name.
const QByteArray kFullLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<device.info>
  <light rgb_keyboard="1" brightness_max="255" default_mode="3" default_brightness="80" default_speed="2" speed_max="9"/>
  <Keyboard bk_color="ff1e2e3e" width="920" height="368" row_count="6" col_count="16" xpos="4" ypos="5" image="x.png">
    <KeyItems>
      <key code="E0" name="Ctrl" desc="Left Control" icon="" rect_left="14" rect_top="300" rect_width="66" rect_height="52" row_col="5-0" key_index="70" light_index="71"/>
      <key code="1e" name="!&#10;1" desc="1 and !" icon="k.png" rect_left="70" rect_top="14" rect_width="52" rect_height="52" row_col="1,13" key_index="1" light_index="2"/>
    </KeyItems>
  </Keyboard>
</device.info>
)";

TEST(LayoutFile, ReadsEveryElementAndAttribute)
{
    test::TempFolder folder;
    const std::optional<LayoutFile> layout = ReadLayoutFile(folder.WriteFile("l.xml", kFullLayout));
    ASSERT_TRUE(layout);
    ASSERT_TRUE(layout->light);
    EXPECT_EQ(layout->light->rgbKeyboard, 1);
    EXPECT_EQ(layout->light->brightnessMax, 255);
    EXPECT_EQ(layout->light->defaultMode, 3);
    EXPECT_EQ(layout->light->defaultBrightness, 80);
    EXPECT_EQ(layout->light->defaultSpeed, 2);
    EXPECT_EQ(layout->light->speedMax, 9);
    ASSERT_TRUE(layout->board);
    // bk_color is read as hexadecimal into 32 bits, with alpha in the top byte.
    EXPECT_EQ(layout->board->backgroundArgb, 0xff1e2e3eu);
    EXPECT_EQ(layout->board->width, 920);
    EXPECT_EQ(layout->board->height, 368);
    EXPECT_EQ(layout->board->rowCount, 6);
    EXPECT_EQ(layout->board->columnCount, 16);
    ASSERT_EQ(layout->keys.size(), 2u);

    const LayoutKey& ctrl = layout->keys[0];
    EXPECT_EQ(ctrl.code, 0xE0);
    EXPECT_EQ(ctrl.name, QStringLiteral("Ctrl"));
    EXPECT_EQ(ctrl.desc, QStringLiteral("Left Control"));
    EXPECT_TRUE(ctrl.icon.isEmpty());
    EXPECT_EQ(ctrl.left, 14);
    EXPECT_EQ(ctrl.top, 300);
    EXPECT_EQ(ctrl.width, 66);
    EXPECT_EQ(ctrl.height, 52);
    EXPECT_EQ(ctrl.cell, (MatrixCell{5, 0}));
    // The table position comes from the cell at sixteen per row: 5 * 16 + 0 = 80. It does not come
    // from key_index (70), and it does not use the file's col_count.
    EXPECT_EQ(ctrl.TablePosition(), 80);
    EXPECT_EQ(ctrl.keyIndex, 70);
    EXPECT_EQ(ctrl.lightIndex, 71);

    const LayoutKey& one = layout->keys[1];
    EXPECT_EQ(one.code, 0x1E); // lower-case hexadecimal reads too
    // The XML reader decodes &#10; into a newline, giving a two-line legend.
    EXPECT_EQ(one.name, QStringLiteral("!\n1"));
    EXPECT_EQ(one.icon, QStringLiteral("k.png"));
    // rowCol keeps the raw attribute text, and cell holds the parsed result.
    EXPECT_EQ(one.rowCol, QStringLiteral("1,13"));
    EXPECT_EQ(one.cell, (MatrixCell{1, 13}));
}

TEST(LayoutFile, MissingAttributesReadAsEmptyAndZero)
{
    test::TempFolder folder;
    // The first key has no attributes. The second has a code "zz" and a rect_left "-", which are
    // not numbers, so both read as 0.
    const QByteArray text =
        R"(<device.info><Keyboard><KeyItems><key/><key code="zz" rect_left="-"/></KeyItems></Keyboard></device.info>)";
    const std::optional<LayoutFile> layout = ReadLayoutFile(folder.WriteFile("l.xml", text));
    ASSERT_TRUE(layout);
    // With no light element, light stays empty, yet board exists even though Keyboard has no
    // attributes.
    EXPECT_FALSE(layout->light);
    ASSERT_TRUE(layout->board);
    EXPECT_EQ(layout->board->backgroundArgb, 0u);
    EXPECT_EQ(layout->board->rowCount, 0);
    ASSERT_EQ(layout->keys.size(), 2u);
    for (const LayoutKey& key : layout->keys) {
        EXPECT_EQ(key.code, 0);
        EXPECT_TRUE(key.name.isEmpty());
        EXPECT_EQ(key.left, 0);
        // A missing row_col gives no cell and position -1, so the key cannot claim table position
        // 0.
        EXPECT_FALSE(key.cell); // never lands on cell (0, 0)
        EXPECT_EQ(key.TablePosition(), -1);
    }
}

TEST(LayoutFile, NumbersAreReadUpToTheirFirstOtherCharacter)
{
    test::TempFolder folder;
    const QByteArray text =
        R"(<device.info><Keyboard><KeyItems><key code="4" rect_left="12px" rect_top=" 7"/></KeyItems></Keyboard></device.info>)";
    const std::optional<LayoutFile> layout = ReadLayoutFile(folder.WriteFile("l.xml", text));
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->keys.size(), 1u);
    // "12px" reads as 12 and " 7" as 7: a leading space is skipped and reading stops at the first
    // character that is not a digit.
    EXPECT_EQ(layout->keys[0].left, 12);
    EXPECT_EQ(layout->keys[0].top, 7);
}

TEST(LayoutFile, KeyboardWithoutKeyItemsHasNoKeys)
{
    test::TempFolder folder;
    const std::optional<LayoutFile> layout =
        ReadLayoutFile(folder.WriteFile("l.xml", R"(<device.info><Keyboard width="10"/></device.info>)"));
    ASSERT_TRUE(layout);
    ASSERT_TRUE(layout->board);
    EXPECT_EQ(layout->board->width, 10);
    // Without KeyItems the board is still read and the key list is empty.
    EXPECT_TRUE(layout->keys.empty());
}

TEST(LayoutFile, UnusableFilesGiveNothing)
{
    struct Case
    {
        const char* what;
        QByteArray text;
    };
    // Each case fails in its own way: the wrong root name, a missing closing tag, two top-level
    // elements, no content at all, and plain text.
    const Case cases[] = {
        {"other root", R"(<device><Keyboard><KeyItems><key code="04"/></KeyItems></Keyboard></device>)"},
        {"not well-formed", R"(<device.info><Keyboard><KeyItems><key code="04"/></KeyItems></device.info>)"},
        {"two roots", R"(<device.info/><device.info/>)"},
        {"empty", ""},
        {"not XML", "just some text"},
    };
    test::TempFolder folder;
    for (const Case& c : cases) {
        const QString path = folder.WriteFile("l.xml", c.text);
        EXPECT_FALSE(ReadLayoutFile(path)) << c.what;
        // ReadLayoutKeys reports the same failures only as an empty list, so callers cannot tell a
        // bad file from a file with no keys.
        EXPECT_TRUE(ReadLayoutKeys(path).empty()) << c.what;
    }
    // A file that does not exist fails in the same way as one that cannot be parsed.
    EXPECT_FALSE(ReadLayoutFile(folder.FilePath("missing.xml")));
    EXPECT_TRUE(ReadLayoutKeys(folder.FilePath("missing.xml")).empty());
}

TEST(LayoutFile, PathIsTheModelKeyInTheLayoutsFolder)
{
    // The path is the folder, then "layouts", then the model name with ".xml" added.
    EXPECT_EQ(LayoutFilePath(QStringLiteral("/opt/kx"), QStringLiteral("vx28")),
              QStringLiteral("/opt/kx/layouts/vx28.xml"));
}

} // namespace
} // namespace kx
