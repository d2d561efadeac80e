// Key presets: what each preset makes of a key, and the preset box items.
#include "features/keys/key_presets.h"
#include "keyboard/key_name.h"

#include <gtest/gtest.h>
#include <set>

namespace kx {
namespace {

// One preset applied to one key code, with the code and label the preset must give back.
struct PresetCase
{
    int preset;
    int keyCode;
    int expectedCode;
    const char* expectedLabel;
};

class PresetTransformTest : public ::testing::TestWithParam<PresetCase>
{
};

TEST_P(PresetTransformTest, GivesTheKeyAndItsLabel)
{
    const PresetCase& c = GetParam();
    const PresetKey key = PresetTransform(c.preset, c.keyCode);
    EXPECT_EQ(key.keyCode, c.expectedCode);
    EXPECT_EQ(key.label, QString::fromUtf8(c.expectedLabel));
}

// The default, its alias and the none preset all leave Q as it is. The Mac modifier preset swaps
// some modifier codes, and for 0xE7 it gives an empty label.
INSTANTIATE_TEST_SUITE_P(
    Cases, PresetTransformTest,
    ::testing::Values(PresetCase{key_preset::kDefault, 0x14, 0x14, "Q"},
                      PresetCase{key_preset::kDefaultAlias, 0x14, 0x14, "Q"},
                      PresetCase{key_preset::kNone, 0x14, 0x14, "Q"},
                      PresetCase{key_preset::kDvorak, 0x14, 0x34, "'"},  // Q -> apostrophe
                      PresetCase{key_preset::kDvorak, 0x04, 0x04, "A"},  // A stays
                      PresetCase{key_preset::kDvorak, 0x29, 0x35, "~"},  // Escape -> grave accent
                      PresetCase{key_preset::kDvorak, 0x33, 0x16, "S"},  // ; -> S
                      PresetCase{key_preset::kDvorak, 0x2F, 0x38, "/"},  // [ -> /
                      PresetCase{key_preset::kDvorak, 0x1E, 0x1E, "1"},  // number row stays
                      PresetCase{key_preset::kColemak, 0x08, 0x09, "F"}, // E -> F
                      PresetCase{key_preset::kColemak, 0x33, 0x12, "O"}, // ; -> O
                      PresetCase{key_preset::kColemak, 0x14, 0x14, "Q"},
                      PresetCase{key_preset::kWorkman, 0x06, 0x10, "M"}, // C -> M
                      PresetCase{key_preset::kWorkman, 0x1A, 0x07, "D"}, // W -> D
                      PresetCase{key_preset::kMacModifiers, 0xE3, 0xE2, "Opt"},
                      PresetCase{key_preset::kMacModifiers, 0xE2, 0xE3, "Cmd"},
                      PresetCase{key_preset::kMacModifiers, 0xE6, 0xE7, "Cmd"},
                      PresetCase{key_preset::kMacModifiers, 0xE7, 0xE7, ""}, // right Win has no name
                      PresetCase{key_preset::kMacModifiers, 0x14, 0x14, "Q"}));

// The three layouts only move keys among themselves: no key is lost and none appears twice
// (Dvorak's Escape rule aside, which adds the grave accent).
TEST(PresetTransformTest, LetterLayoutsArePermutationsOfTheKeysTheyMove)
{
    for (int preset : {key_preset::kDvorak, key_preset::kColemak, key_preset::kWorkman}) {
        std::multiset<int> moved;
        std::multiset<int> targets;
        // Scans every one-byte key code, including codes the layouts never touch.
        for (int code = 0; code < 0x100; ++code) {
            // Skipping Dvorak's Escape keeps that one-way rule out of the comparison.
            if (preset == key_preset::kDvorak && code == 0x29)
                continue;
            const int to = PresetTransform(preset, code).keyCode;
            if (to != code) {
                moved.insert(code);
                targets.insert(to);
            }
        }
        // Equal multisets mean each moved code is also a target exactly as often, so a key that is
        // dropped or produced twice makes them differ.
        EXPECT_EQ(moved, targets) << preset;
        // Stops a preset that moves nothing from passing the comparison with two empty sets.
        EXPECT_FALSE(moved.empty()) << preset;
    }
}

TEST(KeyPresetItemsTest, BoxItemsAndTheItemShowingACode)
{
    // Box order matters: the code at each index is what the preset box selects.
    const auto& items = KeyPresetItems();
    EXPECT_EQ(items[0].code, key_preset::kDefault);
    EXPECT_EQ(items[2].code, key_preset::kDvorak);
    EXPECT_EQ(items[2].textId, 227);
    struct IndexCase
    {
        int code;
        int index;
    };
    // Codes 202 and 204 both show box item 0; codes 0 and 208 match no item and give -1.
    for (const IndexCase& c : {IndexCase{202, 0}, IndexCase{204, 0}, IndexCase{203, 1}, IndexCase{207, 4},
                               IndexCase{0, -1}, IndexCase{208, -1}})
        EXPECT_EQ(KeyPresetItemIndex(c.code), c.index) << c.code;
    EXPECT_FALSE(IsKeyPreset(0));
    // 204 counts as a preset even though it shares item 0 with 202.
    EXPECT_TRUE(IsKeyPreset(204));
}

} // namespace
} // namespace kx
