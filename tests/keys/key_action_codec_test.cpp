// Assignments become the keyboard's 3-byte key entries and come back from them.
#include "features/keys/key_action_codec.h"
#include "protocol/key_position_map.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

using namespace assignment_kind;

// Sentinel start value for each encoded entry: a case that expects it proves the encoder wrote
// nothing, and a 0xCD or 0xEF byte in an expected entry proves that byte was left as it was.
const KeyAction kUntouched{0xAB, 0xCD, 0xEF};

struct EncodeCase
{
    // Case name, streamed after a failed comparison so the failing row can be found in the table.
    const char* what;
    AssignmentValues row;
    KeyAction expected;
};

class KeyActionEncodeTest : public ::testing::Test
{
protected:
    // Builds one shared context: two mapped key positions, a macro list and slot tables that
    // belong only to advanced key 1 on key A, so lookups for any other key or advanced key find
    // nothing.
    void SetUp() override
    {
        // Factory table with A (0x04) at position 10 and D (0x07) at position 12.
        std::uint8_t table[KeyPositionMap::kPositionCount * 3] = {};
        // Each position takes 3 bytes (kind, value1, value2), so position 10 starts at byte 30 and
        // its key code sits at byte 32; position 12 likewise uses bytes 36 to 38.
        table[30] = 0x10, table[32] = 0x04;
        table[36] = 0x10, table[38] = 0x07;
        m_positions.Build(table, sizeof table);
        m_context.positions = &m_positions;
        // Macros are named by their place in this list, not by id: macro 3 is at index 1, which
        // gives the "second macro" entry {0x70, 0x01, 0x01}; macro 4 is absent, so that case
        // expects the entry untouched.
        m_context.macroIds = {7, 3, 9};
        // Advanced key 1 on A.
        m_context.dksSlots = {{SlotKeyOf(1, 0x04), 2}};
        m_context.tglSlots = {{SlotKeyOf(1, 0x04), 5}};
        m_context.pairSlots = {{SlotKeyOf(1, 0x04), 1}};
        // Advanced key 1 holds for 200 ms; the MT case expects 20 in value2, so the hold time is
        // carried in steps of 10 ms.
        m_context.modTapHoldMs = {{1, 200}};
    }

    // Defaults to key A, where the slots live, and starts from the sentinel so bytes the encoder
    // skips stay visible.
    KeyAction Encode(const AssignmentValues& row, int keyCode = 0x04) const
    {
        KeyAction entry = kUntouched;
        EncodeKeyAction(row, keyCode, m_context, entry);
        return entry;
    }

    KeyPositionMap m_positions;
    KeyEncodeContext m_context;
};

TEST_F(KeyActionEncodeTest, EveryKind)
{
    // RS and SOCD put the partner D's position (12) in value2; the OKS partner 0x55 has no
    // position, so value2 keeps 0xEF.
    const EncodeCase cases[] = {
        {"disabled", {kDisabled, 1, 0, 0}, {0x10, 0x00, 0x00}},
        {"plain key", {kKey, 0x06, 0, 0}, {0x10, 0x00, 0x06}},
        {"Ctrl+C", {kKey, 0x06, 0xE0, 0}, {0x10, 0x01, 0x06}},
        {"lone Left Shift", {kKey, 0xE1, 0, 0}, {0x10, 0x02, 0x00}},
        {"modifier bits kept as they are", {kKey, 0x06, 0x05, 0}, {0x10, 0x05, 0x06}},
        {"second macro", {kMacro, 3, 0, 0}, {0x70, 0x01, 0x01}},
        {"macro that no longer exists", {kMacro, 4, 0, 0}, kUntouched},
        {"mouse back", {kMouse, 8, 0, 0}, {0x20, 0x08, 0x00}},
        {"mouse wheel down", {kMouse, 6, 0, 0}, {0x21, 0x00, 0xFF}},
        {"mouse unknown", {kMouse, 9, 0, 0}, {0x20, 0x00, 0x00}},
        {"Web Home", {kMedia, 0x223, 0, 0}, {0x30, 0x23, 0x02}},
        {"FN3 layer", {kFunction, 0x03FF, 0, 0}, {0xF0, 0xFF, 0x03}},
        {"DKS", {kDks, 1, 0, 0}, {0x90, 0x02, 0xEF}},
        {"TGL", {kTgl, 1, 0, 0}, {0x91, 0x05, 0xEF}},
        {"MT hold 200 ms", {kMt, 1, 0, 0}, {0x92, 0x01, 20}},
        {"RS with D", {kRs, 1, 0, 0x07}, {0x93, 0x01, 12}},
        {"SOCD with D", {kSocd, 1, 0, 0x07}, {0x94, 0x01, 12}},
        {"OKS partner without position", {kOks, 1, 0, 0x55}, {0x95, 0x01, 0xEF}},
        {"unknown kind", {99, 1, 2, 3}, kUntouched},
        {"none", {kNone, 0, 0, 0}, kUntouched},
    };
    for (const EncodeCase& c : cases)
        EXPECT_EQ(Encode(c.row), c.expected) << c.what;
}

// Key D and advanced key 2 have no slot, so only the kind byte changes and value1 and value2 keep
// the sentinel's 0xCD and 0xEF.
TEST_F(KeyActionEncodeTest, AdvancedKeyWithoutSlotSetsOnlyTheKind)
{
    EXPECT_EQ(Encode({kDks, 1, 0, 0}, 0x07), (KeyAction{0x90, 0xCD, 0xEF}));
    EXPECT_EQ(Encode({kRs, 1, 0, 0x04}, 0x07), (KeyAction{0x93, 0xCD, 0xEF}));
    EXPECT_EQ(Encode({kDks, 2, 0, 0}, 0x04), (KeyAction{0x90, 0xCD, 0xEF})) << "another advanced key on A";
}

struct DecodeCase
{
    KeyAction entry;
    int macroType;
    // A value the decoder leaves unset (hasValue false) is compared as -1.
    int macroValue;  // -1: not set
    int macroValue2; // -1: not set
    // A null label skips the label check for that case.
    const char16_t* label;
};

TEST(KeyActionDecode, EveryKind)
{
    const DecodeCase cases[] = {
        {{0x10, 0x00, 0x04}, kKey, 0x04, -1, u"A"},
        {{0x10, 0x01, 0x06}, kKey, 0x06, 0x01, u"C"},
        {{0x10, 0x02, 0x00}, kKey, 0xE1, -1, nullptr},
        {{0x10, 0x03, 0x00}, kKey, 0, -1, nullptr},
        {{0x20, 0x01, 0x00}, kMouse, 1, -1, u"text151"},
        {{0x20, 0x01, 0x01}, kMouse, 4, -1, u"text154"},
        {{0x20, 0x08, 0x00}, kMouse, 8, -1, u"text156"},
        {{0x20, 0x40, 0x00}, kMouse, -1, -1, u""},
        {{0x21, 0x00, 0xFF}, kMouse, 6, -1, u"text158"},
        {{0x30, 0x23, 0x02}, kMedia, 0x223, 2, u"Web Home"},
        {{0x30, 0x99, 0x00}, kMedia, 0x99, 0, u""},
        {{0x70, 0x04, 0x01}, kMacro, 5, 1, u"M5"},
        {{0x90, 0x02, 0x00}, kNone, 3, 0, u"DKS"},
        {{0x92, 0x01, 0x14}, kNone, 2, 0x14, u"MT"},
        {{0xF0, 0xFF, 0x02}, kFunction, 0x2FF, -1, u"FN2"},
        {{0xF0, 0xFF, 0x00}, kFunction, 0xFF, -1, u"标准层"},
        {{0xF0, 0x53, 0x00}, kFunction, 0x53, -1, u"Print"}, // the firmware's Print Screen
        {{0xF0, 0x53, 0x01}, kFunction, 0x153, -1, u""},
        {{0x55, 0x01, 0x02}, kNone, -1, -1, u""},
    };
    // Mouse labels come from this lookup as "text" plus an id, so the expected labels name the ids
    // the decoder asks for.
    const TextLookup text = [](int id) { return QStringLiteral("text%1").arg(id); };
    for (const DecodeCase& c : cases) {
        const DecodedKeyAction d = DecodeKeyAction(c.entry, text);
        const std::string what = QStringLiteral("%1 %2 %3")
                                     .arg(c.entry.kind, 0, 16)
                                     .arg(c.entry.value1)
                                     .arg(c.entry.value2)
                                     .toStdString();
        EXPECT_EQ(d.macroType, c.macroType) << what;
        // Folds the hasValue flag and the value into one number, so a value that is present but
        // wrong and a value that is missing both fail the same comparison.
        EXPECT_EQ(d.hasValue ? d.macroValue : -1, c.macroValue) << what;
        EXPECT_EQ(d.hasValue2 ? d.macroValue2 : -1, c.macroValue2) << what;
        if (c.label != nullptr) {
            EXPECT_EQ(d.label, QString::fromUtf16(c.label)) << what;
        }
    }
}

TEST(KeyActionDecode, EncodedAssignmentsComeBackUnchanged)
{
    const AssignmentValues rows[] = {
        {kKey, 0x04, 0, 0}, {kKey, 0xE3, 0, 0}, {kMedia, 0x223, 0, 0}, {kFunction, 0x0136, 0, 0},
        {kMouse, 1, 0, 0},  {kMouse, 2, 0, 0},  {kMouse, 3, 0, 0},     {kMouse, 4, 0, 0},
        {kMouse, 5, 0, 0},  {kMouse, 6, 0, 0},  {kMouse, 7, 0, 0},     {kMouse, 8, 0, 0},
    };
    // An empty context holds no positions, macros or slots; every row here is a kind whose
    // encoding does not need them.
    const KeyEncodeContext context;
    for (const AssignmentValues& row : rows) {
        KeyAction entry;
        EncodeKeyAction(row, 0x04, context, entry);
        // No text lookup is given because only the kind and the first value are compared, not the
        // label.
        const DecodedKeyAction d = DecodeKeyAction(entry, {});
        EXPECT_EQ(d.macroType, row.macroType);
        EXPECT_EQ(d.macroValue, row.macroValue) << row.macroType << " " << row.macroValue;
    }
}

} // namespace
} // namespace kx
