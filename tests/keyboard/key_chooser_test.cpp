// The key chooser: the keys it offers and what a pick with modifiers yields.
#include "keyboard/key_chooser.h"
#include "keyboard/modifier_bit.h"

#include <gtest/gtest.h>
#include <set>

namespace kx {
namespace {

TEST(KeyChooser, OffersTheFullAnsiBoardEachKeyOnceWithALegend)
{
    const std::vector<ChooserKey>& keys = ChooserKeys();
    EXPECT_EQ(keys.size(), 104u);
    std::set<int> codes;
    const KeyRect extent = ChooserExtent();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const ChooserKey& key = keys[i];
        EXPECT_TRUE(codes.insert(key.keyCode).second) << "code " << key.keyCode;
        EXPECT_FALSE(ChooserLegend(key.keyCode).isEmpty()) << "code " << key.keyCode;
        EXPECT_GE(key.rect.Width(), 4);
        EXPECT_GE(key.rect.left, 0);
        EXPECT_LE(key.rect.right, extent.right);
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_FALSE(key.rect.Intersects(keys[j].rect)) << key.keyCode << " and " << keys[j].keyCode;
        }
    }
    EXPECT_EQ(extent.right, 90); // 22.5 key units: main block, navigation block and keypad
    for (int code = 0x04; code <= 0x63; ++code) {
        if (code != 0x32) { // the ISO key is not on an ANSI board
            EXPECT_EQ(codes.count(code), 1u) << "code " << code;
        }
    }
}

struct ChoiceCase
{
    int keyCode;
    int modifiers;
    KeyChoice choice;
};

TEST(KeyChooser, PickWithModifiers)
{
    const ChoiceCase cases[] = {
        {0x06, 0, {0x06, 0, 0, "C"}},
        {0x06, kChooserCtrl, {0x06, 0xE0, 0, "Ctrl+C"}},
        {0x06, kChooserShift, {0x06, 0xE1, 0, "Shift+C"}},
        {0x06, kChooserAlt, {0x06, 0xE2, 0, "Alt+C"}},
        {0x06, kChooserWin, {0x06, 0xE3, 0, "Win+C"}},
        {0x06, kChooserCtrl | kChooserShift, {0x06, 0x03, 0, "Ctrl+Shift+C"}},
        {0x29,
         kChooserCtrl | kChooserShift | kChooserAlt | kChooserWin,
         {0x29, 0x0F, 0, "Ctrl+Shift+Alt+Win+Esc"}},
        {0x06, 0xF0 | kChooserAlt, {0x06, 0xE2, 0, "Alt+C"}}, // right-hand bits are not chooser modifiers
        {0xE1, 0, {0xE1, 0, 0, "Shift"}},                     // a lone modifier key
        {0xE1, kChooserShift, {0xE1, 0, 0, "Shift"}},         // its own bit is not repeated
        {0xE1, kChooserCtrl | kChooserShift, {0xE1, 0xE0, 0, "Ctrl+Shift"}},
        {0x62, 0, {0x62, 0, 0, "Num 0"}},
        {kDisableKeyCode, 0, {kDisableKeyCode, 0, 0, ""}},
    };
    for (const ChoiceCase& c : cases) {
        EXPECT_EQ(ComposeKeyChoice(c.keyCode, c.modifiers), c.choice)
            << "key " << c.keyCode << " modifiers " << c.modifiers << " gave "
            << ComposeKeyChoice(c.keyCode, c.modifiers).label.toStdString();
    }
}

TEST(KeyChooser, SeveralModifiersNeverLookLikeAModifierUsage)
{
    // The encoder turns a modifier usage into its bit; a mix of bits must pass through unchanged.
    for (int modifiers = 0; modifiers <= kChooserModifierMask; ++modifiers) {
        const KeyChoice choice = ComposeKeyChoice(0x04, modifiers);
        EXPECT_EQ(ModifierBit(choice.modifierValue), modifiers) << modifiers;
    }
}

} // namespace
} // namespace kx
