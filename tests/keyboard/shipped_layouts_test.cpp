// Every shipped layout file describes a real board the program and the simulated keyboard can use.
#include "keyboard/key_name.h"
#include "keyboard/keyboard_model.h"
#include "keyboard/layout_file.h"
#include "keyboard/layout_loader.h"

#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace kx {
namespace {

// One shipped model key and the inclusive range its key count must fall in.
struct ShippedLayout
{
    const char* modelKey;
    int minKeys;
    int maxKeys;
};

// Lets gtest print the parameter as its model key in failure messages.
void PrintTo(const ShippedLayout& layout, std::ostream* out)
{
    *out << layout.modelKey;
}

class ShippedLayoutTest : public ::testing::TestWithParam<ShippedLayout>
{
protected:
    // Reads the current parameter's file from the source data folder; an empty optional means it
    // could not be read.
    std::optional<LayoutFile> Read() const
    {
        return ReadLayoutFile(
            LayoutFilePath(QStringLiteral(KX_SOURCE_DATA_DIR), QString::fromLatin1(GetParam().modelKey)));
    }
};

TEST_P(ShippedLayoutTest, HasEveryElementAndAKeyCountOfItsBoard)
{
    const std::optional<LayoutFile> layout = Read();
    ASSERT_TRUE(layout);
    // ASSERT rather than EXPECT, because the checks below dereference light and board.
    ASSERT_TRUE(layout->light);
    EXPECT_EQ(layout->light->rgbKeyboard, 1);
    EXPECT_GT(layout->light->brightnessMax, 0);
    ASSERT_TRUE(layout->board);
    // The top byte of the ARGB background is alpha, and 0xFF is opaque.
    EXPECT_EQ(layout->board->backgroundArgb >> 24, 0xFFu) << "the drawing colour is opaque";
    EXPECT_GT(layout->board->width, 0);
    EXPECT_GT(layout->board->height, 0);
    EXPECT_GE(static_cast<int>(layout->keys.size()), GetParam().minKeys);
    EXPECT_LE(static_cast<int>(layout->keys.size()), GetParam().maxKeys);
}

TEST_P(ShippedLayoutTest, CodesAreNamedKeyboardUsagesEachOnceWithOneFnKey)
{
    const std::optional<LayoutFile> layout = Read();
    ASSERT_TRUE(layout);
    std::set<int> codes;
    for (const LayoutKey& key : layout->keys) {
        // The second member of insert's result is false when the code is already in the set, which
        // flags a duplicate.
        EXPECT_TRUE(codes.insert(key.code).second) << "code " << key.code << " twice";
        EXPECT_FALSE(KeyName(key.code).isEmpty()) << "code " << key.code << " is no named key";
        EXPECT_FALSE(key.desc.isEmpty()) << "code " << key.code;
    }
    EXPECT_EQ(codes.count(kUsageFn), 1u);
    // ANSI US: the letters, the digits and the keys around them; no ISO key (0x32). A 65 % board
    // reaches the grave accent (0x35) through its Esc key.
    for (int code = 0x04; code <= 0x38; ++code) {
        if (code != 0x35) {
            EXPECT_EQ(codes.count(code), code == 0x32 ? 0u : 1u) << "code " << code;
        }
    }
    // These further usages must each appear once: 0x39, 0xE0 to 0xE6 and 0x4F to 0x52.
    for (int code : {0x39, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0x4F, 0x50, 0x51, 0x52}) {
        EXPECT_EQ(codes.count(code), 1u) << "code " << code;
    }
}

TEST_P(ShippedLayoutTest, CellsAreInsideTheMatrixWithOneTablePositionEach)
{
    const std::optional<LayoutFile> layout = Read();
    ASSERT_TRUE(layout);
    std::set<int> positions;
    for (const LayoutKey& key : layout->keys) {
        // Stops at a key without a parsed cell, before *key.cell is read below.
        ASSERT_TRUE(key.cell) << "code " << key.code << " row_col \"" << key.rowCol.toStdString() << '"';
        EXPECT_TRUE(IsInsideMatrix(*key.cell));
        EXPECT_LT(key.cell->row, layout->board->rowCount);
        EXPECT_LT(key.cell->column, layout->board->columnCount);
        const int position = key.TablePosition();
        EXPECT_GE(position, 0) << "code " << key.code;
        EXPECT_LT(position, kTablePositionCount);
        // Two keys sharing one table position fail here.
        EXPECT_TRUE(positions.insert(position).second) << "position " << position << " twice";
    }
}

// Each key is compared with every earlier one, so every pair is checked once.
TEST_P(ShippedLayoutTest, KeysAreInsideTheDrawingAndDoNotOverlap)
{
    const std::optional<LayoutFile> layout = Read();
    ASSERT_TRUE(layout);
    std::vector<KeyRect> rects;
    for (const LayoutKey& key : layout->keys) {
        // MakeKeyItem turns the file's left, top, width and height into the left, top, right and
        // bottom rectangle checked here.
        const KeyRect rect = MakeKeyItem(key).rect;
        EXPECT_GE(rect.Width(), 40) << "code " << key.code;
        EXPECT_GE(rect.Height(), 40) << "code " << key.code;
        EXPECT_GE(rect.left, 0);
        EXPECT_GE(rect.top, 0);
        EXPECT_LE(rect.right, layout->board->width) << "code " << key.code;
        EXPECT_LE(rect.bottom, layout->board->height) << "code " << key.code;
        for (const KeyRect& other : rects) {
            EXPECT_FALSE(rect.Intersects(other)) << "code " << key.code;
        }
        rects.push_back(rect);
    }
}

TEST(ShippedLayouts, EachModelLoadsItsKeysOnceAndFillsTheKeyMatrix)
{
    LayoutLoader loader(QStringLiteral(KX_SOURCE_DATA_DIR));
    loader.SetModels({{101, "KELVARONIX-VX20-ULTRA", "vx20_ultra"},
                      {102, "KELVARONIX-VX20-CORE", "vx20_core"},
                      {103, "KELVARONIX-VX28", "vx28"}});
    KeyboardModel picture;
    loader.AddKeyboard(&picture);
    // 101 is loaded again after 103, and twice in a row. Keys or matrix cells left over from an
    // earlier model would push the counts above 84.
    const std::pair<int, int> models[] = {{101, 84}, {102, 83}, {103, 68}, {101, 84}, {101, 84}};
    for (const auto& [modelId, keyCount] : models) {
        ASSERT_TRUE(loader.LoadLayout(modelId)) << modelId;
        EXPECT_EQ(picture.KeyCount(), keyCount) << modelId;
        // Counts the non-zero matrix cells. A count equal to the key count means every key landed
        // in its own cell and no earlier model's cells remain.
        int cells = 0;
        for (const auto& row : loader.State().keyMatrix) {
            for (std::uint8_t code : row) {
                cells += code != 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(cells, keyCount) << modelId;
        EXPECT_TRUE(loader.State().rgbKeyboard);
    }
}

// vx28 must have exactly 68 keys, and the other two between 82 and 84.
INSTANTIATE_TEST_SUITE_P(Models, ShippedLayoutTest,
                         ::testing::Values(ShippedLayout{"vx20_ultra", 82, 84},
                                           ShippedLayout{"vx20_core", 82, 84}, ShippedLayout{"vx28", 68, 68}),
                         [](const auto& info) { return std::string(info.param.modelKey); });

} // namespace
} // namespace kx
