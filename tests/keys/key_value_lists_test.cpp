// The value lists of the custom-key page against the key entry codec: every value reaches the
// keyboard and comes back as itself.
#include "features/keys/key_action_codec.h"
#include "features/keys/key_value_lists.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

QString Text(int id)
{
    return QStringLiteral("t%1").arg(id);
}

KeyAction Encode(int type, int value)
{
    KeyAction entry{};
    EncodeKeyAction({type, value, 0, 0}, 0x04, {}, entry);
    return entry;
}

// The list labels are the keyboard's own labels, drawn on two lines where they are long.
TEST(KeyValueListsTest, MediaAndLightingValuesRoundTripWithTheKeyboardsLabels)
{
    // For each value offered in the Media and Lighting lists, the value is encoded under the kind
    // that AssignmentKindOf gives for its category and then decoded again. Both the kind and the
    // value must come back unchanged.
    for (KeyCategory category : {KeyCategory::Media, KeyCategory::Lighting}) {
        const int type = AssignmentKindOf(category);
        for (const KeyValueItem& item : KeyValueItems(category, Text)) {
            const DecodedKeyAction back = DecodeKeyAction(Encode(type, item.value), Text);
            EXPECT_EQ(back.macroType, type);
            EXPECT_EQ(back.macroValue, item.value) << item.label.toStdString();
            // The decoded label is on one line, where the list label may break over two. The
            // expected label is the list label with each line break made a space, so
            // "Screen\nBright+" must decode as "Screen Bright+".
            EXPECT_EQ(back.label, QString(item.label).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        }
    }
}

TEST(KeyValueListsTest, SystemAndExtraKeysRoundTrip)
{
    // System and ExtraKeys get the same round trip. Their labels are not compared with the decoded
    // ones, but none of them may be empty.
    for (KeyCategory category : {KeyCategory::System, KeyCategory::ExtraKeys}) {
        const int type = AssignmentKindOf(category);
        for (const KeyValueItem& item : KeyValueItems(category, Text)) {
            const DecodedKeyAction back = DecodeKeyAction(Encode(type, item.value), Text);
            EXPECT_EQ(back.macroType, type);
            EXPECT_EQ(back.macroValue, item.value) << item.label.toStdString();
            EXPECT_FALSE(item.label.isEmpty());
        }
    }
    // Index 4 is the fifth System item. Its label must be Text(150), which is "t150", so that item
    // takes its wording from text id 150 and not from a fixed string.
    const auto system = KeyValueItems(KeyCategory::System, Text);
    EXPECT_EQ(system[4].value, 0xFF);
    EXPECT_EQ(system[4].label, QStringLiteral("t150"));
}

TEST(KeyValueListsTest, MouseListOrderAndTexts)
{
    const auto mouse = KeyValueItems(KeyCategory::Mouse, Text);
    // The mouse values are not in numeric order: after 1 to 4 the list holds 7 and 8 before 5 and
    // 6. The text ids, though, run 151 to 158 in list order. So item i pairs order[i] with text
    // texts[i].
    const int order[] = {1, 2, 3, 4, 7, 8, 5, 6};
    const int texts[] = {151, 152, 153, 154, 155, 156, 157, 158};
    ASSERT_EQ(mouse.size(), 8u);
    for (std::size_t i = 0; i < mouse.size(); ++i) {
        EXPECT_EQ(mouse[i].value, order[i]);
        EXPECT_EQ(mouse[i].label, Text(texts[i]));
        // Kind 5 is passed straight to Encode here. Each mouse value must decode to the same
        // number it was encoded with.
        EXPECT_EQ(DecodeKeyAction(Encode(5, mouse[i].value), Text).macroValue, order[i]);
    }
}

TEST(KeyValueListsTest, MacroItemsShowTheirRecordedSteps)
{
    // The third argument gives the recorded step count for each macro id, and only id 3 has steps
    // (12). So the third item reads "M3\n(12)", while items with zero steps show only "M<n>". Ten
    // items are expected, with values starting at 1.
    const auto macros = KeyValueItems(KeyCategory::Macros, Text, [](int id) { return id == 3 ? 12 : 0; });
    ASSERT_EQ(macros.size(), 10u);
    EXPECT_EQ(macros[0].value, 1);
    EXPECT_EQ(macros[0].label, QStringLiteral("M1"));
    EXPECT_EQ(macros[2].label, QStringLiteral("M3\n(12)"));
    EXPECT_EQ(macros[9].label, QStringLiteral("M10"));
    // The Keyboard category has no value list of its own, so it yields no items.
    EXPECT_TRUE(KeyValueItems(KeyCategory::Keyboard, Text).empty());
}

TEST(KeyValueListsTest, TabsMapToCategoriesAndTexts)
{
    KeyCategory category{};
    // Tab 5 maps to Macros, whose caption is text id 125. Tabs 7 and -1 are outside the mapping,
    // so KeyCategoryOfTab returns false for them.
    EXPECT_TRUE(KeyCategoryOfTab(5, category));
    EXPECT_EQ(category, KeyCategory::Macros);
    EXPECT_EQ(KeyCategoryTextId(category), 125);
    EXPECT_FALSE(KeyCategoryOfTab(7, category));
    EXPECT_FALSE(KeyCategoryOfTab(-1, category));
}

} // namespace
} // namespace kx
