// Row rules of the custom-key page, checked together with the entry the keyboard receives.
#include "features/keys/key_action_codec.h"
#include "features/keys/key_assignment_rules.h"
#include "features/keys/key_presets.h"
#include "keyboard/key_chooser.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

KeyAssignmentRecord Row(int keyCode, int type = 0, int value = 0, int value2 = 0)
{
    KeyAssignmentRecord row;
    row.profile = 1;
    row.keyCode = keyCode;
    row.macroType = type;
    row.macroValue = value;
    row.macroValue2 = value2;
    return row;
}

KeyAction Encoded(const KeyAssignmentRecord& row)
{
    KeyAction entry{0xAB, 0xCD, 0xEF};
    EncodeKeyAction({row.macroType, row.macroValue, row.macroValue2, row.macroValue3}, row.keyCode, {},
                    entry);
    return entry;
}

TEST(AssignKeyChoiceTest, OnlyTheBareDisableEntryDisablesTheKey)
{
    struct Case
    {
        KeyChoice choice;
        int type;
        int value;
        KeyAction entry;
    };
    const Case cases[] = {
        {{kDisableKeyCode, 0, 0, QString()}, 1, 1, {0x10, 0x00, 0x00}},
        {{kDisableKeyCode, 0xE0, 0, QStringLiteral("Ctrl+")}, 2, kDisableKeyCode, {0x10, 0x01, 0x03}},
        {ComposeKeyChoice(0x06, kChooserCtrl), 2, 0x06, {0x10, 0x01, 0x06}},
        {ComposeKeyChoice(0xE1, 0), 2, 0xE1, {0x10, 0x02, 0x00}},
        {ComposeKeyChoice(0x04, kChooserCtrl | kChooserShift), 2, 0x04, {0x10, 0x03, 0x04}},
    };
    for (const Case& c : cases) {
        KeyAssignmentRecord row = Row(0x39, 6, 0x223, 7);
        AssignKeyChoice(row, c.choice);
        EXPECT_EQ(row.macroType, c.type) << c.choice.label.toStdString();
        EXPECT_EQ(row.macroValue, c.value);
        EXPECT_EQ(row.macroDesc, c.choice.label);
        EXPECT_EQ(Encoded(row), c.entry) << c.choice.label.toStdString();
    }
}

TEST(AssignValueTest, CategoryDecidesTheKindAndClearsTheOtherValues)
{
    struct Case
    {
        KeyCategory category;
        int value;
        int type;
    };
    for (const Case& c : {Case{KeyCategory::Media, 0x223, 6}, Case{KeyCategory::ExtraKeys, 0x68, 2},
                          Case{KeyCategory::System, 0x1FF, 12}, Case{KeyCategory::Lighting, 0x2E, 12},
                          Case{KeyCategory::Macros, 4, 3}, Case{KeyCategory::Mouse, 8, 5}}) {
        KeyAssignmentRecord row = Row(0x04, 17, 1, 0x00050004);
        row.macroValue3 = 5;
        AssignValue(row, c.category, c.value, QStringLiteral("label"));
        EXPECT_EQ(row.macroType, c.type) << static_cast<int>(c.category);
        EXPECT_EQ(row.macroValue, c.value);
        EXPECT_EQ(row.macroValue2, 0);
        EXPECT_EQ(row.macroValue3, 0);
        EXPECT_EQ(row.macroDesc, QStringLiteral("label"));
    }
}

TEST(ResetRuleTest, StandardLayerGivesTheKeyItselfAndTheFnKeyStaysALayerKey)
{
    KeyAssignmentRecord fn = Row(0xFF, 5, 8);
    ResetStandardLayerRow(fn);
    EXPECT_EQ(fn.macroType, 12);
    EXPECT_EQ(fn.macroValue, 0x1FF);
    EXPECT_EQ(Encoded(fn), (KeyAction{0xF0, 0xFF, 0x01}));

    KeyAssignmentRecord caps = Row(0x39, 2, 0x06, 0xE0);
    caps.macroValue3 = 9;
    ResetStandardLayerRow(caps);
    EXPECT_EQ(Encoded(caps), (KeyAction{0x10, 0x00, 0x39}));
    EXPECT_EQ(caps.macroValue3, 0);
    EXPECT_EQ(caps.macroDesc, QStringLiteral("Caps"));
}

TEST(PairPartnerTest, TheHalfThatIsNotTheKey)
{
    struct Case
    {
        int keyCode;
        int type;
        int value2;
        int partner;
    };
    const Case cases[] = {
        {0x04, 17, 0x00070004, 0x07}, // RS, key in the low half
        {0x07, 18, 0x00070004, 0x04}, // SOCD, key in the high half
        {0x04, 19, 0x00070004, 0x07}, // OKS
        {0x05, 17, 0x00070004, 0},    // neither half is the key
        {0x04, 15, 0x00070004, 0},    // mod-tap is no pair key
        {0x04, 2, 0x00070004, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PairPartner(Row(c.keyCode, c.type, 1, c.value2)), c.partner) << c.keyCode << " " << c.type;
}

TEST(PresetRowTest, PresetRewritesTheRowButKeepsTheSecondAndThirdValues)
{
    KeyAssignmentRecord q = Row(0x14, 3, 2, 0x55);
    q.macroValue3 = 9;
    ApplyPresetToRow(q, key_preset::kDvorak);
    EXPECT_EQ(q.macroType, 2);
    EXPECT_EQ(q.macroValue, 0x34);
    EXPECT_EQ(q.macroDesc, QStringLiteral("'"));
    EXPECT_EQ(q.macroValue2, 0x55);
    EXPECT_EQ(q.macroValue3, 9);

    KeyAssignmentRecord fn = Row(0xFF, 2, 0xFF);
    ApplyPresetToRow(fn, key_preset::kDefault);
    EXPECT_EQ(Encoded(fn), (KeyAction{0xF0, 0xFF, 0x01}));

    // An advanced key's pair and partner are no modifiers: the plain key sends none.
    KeyAssignmentRecord socd = Row(0xE3, 18, 1, 0xE300E4);
    socd.macroValue3 = 0xE4;
    ApplyPresetToRow(socd, key_preset::kDvorak);
    EXPECT_EQ(Encoded(socd), (KeyAction{0x10, 0x08, 0x00})) << "left Windows alone";
}

TEST(PresetRowTest, OnlyKeysHoldingThemselvesOrThePresetKeyFollowThePresetAfterARead)
{
    struct Case
    {
        KeyAssignmentRecord row;
        bool follows;
    };
    const Case cases[] = {
        {Row(0x14, 2, 0x14), true},        // Q holds Q
        {Row(0x14, 2, 0x34), true},        // Q already holds the Dvorak apostrophe
        {Row(0x39, 2, 0xE0), false},       // Caps Lock remapped to Left Ctrl
        {Row(0x14, 2, 0x14, 0xE0), false}, // Ctrl+Q
        {Row(0x14, 3, 1), false},          // a macro
        {Row(0xFF, 12, 0x1FF), true},      // the Fn key as FN1
        {Row(0xFF, 2, 0x04), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowFollowsPreset(c.row, key_preset::kDvorak), c.follows)
            << c.row.keyCode << " " << c.row.macroType << " " << c.row.macroValue;
}

// A new profile's Fn layers are the keyboard's factory layers: a key the factory leaves empty
// stays empty, so writing the layer sends the keyboard nothing it did not have.
TEST(NewProfileRowsTest, StandardLayerHoldsEachKeyAndTheFnLayersTheFactoryRows)
{
    std::vector<KeyItem> keys(3);
    keys[0].keyCode = 0x04, keys[0].label = QStringLiteral("A");
    keys[1].keyCode = 0xFF, keys[1].label = QStringLiteral("Fn");
    keys[2].keyCode = 0x29, keys[2].label = QStringLiteral("Esc");
    KeyAssignmentRecord factoryA;
    factoryA.profile = 1, factoryA.fnLayer = 101, factoryA.keyCode = 0x04;
    factoryA.macroType = 6, factoryA.macroValue = 0xE9, factoryA.macroDesc = QStringLiteral("Vol+");
    const FactoryFnLayers factory = FactoryFnLayers::FromRows({factoryA});

    const std::vector<KeyAssignmentRecord> rows = NewProfileKeyRows(7, keys, factory);
    ASSERT_EQ(rows.size(), 3u * 9u);
    for (const KeyAssignmentRecord& row : rows) {
        EXPECT_EQ(row.profile, 7);
        EXPECT_EQ(row.macroValue2, 0);
        EXPECT_EQ(row.macroValue3, 0);
        if (row.keyCode == 0xFF) {
            // Never a plain key: the keyboard would lose its way to the other layers.
            EXPECT_EQ(Encoded(row), (KeyAction{0xF0, 0xFF, 0x01})) << row.fnLayer;
        } else if (row.fnLayer == 0) {
            EXPECT_EQ(row.macroType, 2);
            EXPECT_EQ(row.macroValue, row.keyCode);
        } else if (row.fnLayer == 1 && row.keyCode == 0x04) {
            EXPECT_EQ(row.macroType, 6);
            EXPECT_EQ(row.macroValue, 0xE9);
            EXPECT_EQ(row.macroDesc, QStringLiteral("Vol+"));
        } else {
            EXPECT_EQ(row.macroType, 0) << row.fnLayer << " " << row.keyCode;
            EXPECT_TRUE(row.macroDesc.isEmpty());
        }
    }
    EXPECT_EQ(rows[2].macroDesc, QStringLiteral("Esc"));
    EXPECT_EQ(rows.back().fnLayer, 8);
}

// Which Fn-layer rows the factory rows may fill: only those holding nothing of the user's.
TEST(NewProfileRowsTest, OnlyEmptyOrOldPlaceholderFnRowsCountAsUnfilled)
{
    struct Case
    {
        int layer, type, value;
        const char* label;
        bool unfilled;
    };
    const Case cases[] = {
        {1, 0, 0, "", true},          // empty
        {3, 12, 1, "", true},         // what earlier versions gave a new profile
        {3, 12, 1, "Player", false},  // the user chose the function
        {1, 2, 0x04, "A", false},     // a key
        {1, 12, 0x1FF, "", false},    // the Fn key
        {0, 0, 0, "", false},         // the standard layer is never filled from Fn layers
        {101, 0, 0, "", false},       // a factory row itself
    };
    for (const Case& c : cases) {
        KeyAssignmentRecord row;
        row.fnLayer = c.layer, row.macroType = c.type, row.macroValue = c.value;
        row.macroDesc = QString::fromUtf8(c.label);
        EXPECT_EQ(IsUnfilledFnLayerRow(row), c.unfilled) << c.layer << " " << c.type << " " << c.label;
    }
}

} // namespace
} // namespace kx
