// Virtual-key to usage, modifier bits and key names against their tables.
#include "keyboard/key_name.h"
#include "keyboard/modifier_bit.h"
#include "keyboard/virtual_key_usage.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// One row of the table check: the virtual-key number passed in and the usage number the lookup
// must return for it.
struct VirtualKeyCase
{
    int virtualKey;
    int usage;
};

// Cases take the ends of each run plus the single entries. Letters run in order, 0x41 to 4 through
// 0x5A to 29, and digits 0x31..0x39 give 30..38 while 0x30 gives 39, after 9. Some entries from
// 166 upward give values above a byte (0x224) or values such as 0xE2 that also stand for a
// modifier usage.
TEST(VirtualKeyToUsage, MapsEveryGroupOfTheTable)
{
    const VirtualKeyCase cases[] = {
        {0x41, 4},    {0x5A, 29},   {0x31, 30},   {0x39, 38},   {0x30, 39},   {13, 40},     {27, 41},
        {8, 42},      {9, 43},      {32, 44},     {189, 45},    {187, 46},    {219, 47},    {221, 48},
        {220, 49},    {666, 50},    {186, 51},    {222, 52},    {192, 53},    {188, 54},    {190, 55},
        {191, 56},    {20, 57},     {112, 58},    {123, 69},    {124, 104},   {135, 115},   {44, 70},
        {145, 71},    {19, 72},     {45, 73},     {36, 74},     {33, 75},     {46, 76},     {35, 77},
        {34, 78},     {39, 79},     {37, 80},     {40, 81},     {38, 82},     {144, 83},    {111, 84},
        {106, 85},    {109, 86},    {107, 87},    {108, 88},    {97, 89},     {105, 97},    {96, 98},
        {110, 99},    {226, 100},   {93, 101},    {162, 224},   {160, 225},   {164, 226},   {91, 227},
        {163, 228},   {161, 229},   {165, 230},   {92, 231},    {136, 136},   {139, 139},   {254, 255},
        {301, 236},   {302, 235},   {166, 0x224}, {167, 0x225}, {168, 0x227}, {169, 0x226}, {170, 0x221},
        {171, 0x22A}, {172, 0x223}, {173, 0xE2},  {174, 0xEA},  {175, 0xE9},  {176, 0xB5},  {177, 0xB6},
        {178, 0xB7},  {179, 0xCD},  {180, 0x18A}, {181, 0x183}, {182, 0x192}, {183, 0x194},
    };
    for (const VirtualKeyCase& c : cases) {
        EXPECT_EQ(VirtualKeyToUsage(c.virtualKey), c.usage) << "virtual key " << c.virtualKey;
    }
}

// Each value sits just outside a run: 0x2F and 0x3A around the digits, 0x5E after 0x5D, 140 after
// 139, 184 after 183, 255 after 254, 300 and 303 around 301..302, 665 and 667 around 666.
TEST(VirtualKeyToUsage, KeysOutsideTheTableGiveZero)
{
    // Shift/Ctrl/Alt without side, the mouse buttons, the edges of each run and far-off values.
    for (int virtualKey :
         {-1, 0, 1, 16, 17, 18, 0x2F, 0x3A, 0x40, 0x5E, 140, 184, 255, 300, 303, 665, 667}) {
        // Zero is the only "no usage" answer, so callers must treat 0 as unmapped; negative input
        // gives 0 as well.
        EXPECT_EQ(VirtualKeyToUsage(virtualKey), 0) << "virtual key " << virtualKey;
    }
}

// Usages 0xE0..0xE7 become 1 << (usage - 0xE0), e.g. 0xE5 gives 1 << 5 = 0x20. Every other value
// comes back as it was, including the neighbours 0xDF and 0xE8 and 0x1E0, whose low byte is 0xE0,
// so only the exact usage counts.
TEST(ModifierBit, ModifiersGiveTheirBitOthersComeBackUnchanged)
{
    const std::pair<int, int> cases[] = {
        {0xE0, 0x01}, {0xE1, 0x02}, {0xE2, 0x04}, {0xE3, 0x08}, {0xE4, 0x10}, {0xE5, 0x20},  {0xE6, 0x40},
        {0xE7, 0x80}, {0x2C, 0x2C}, {0xDF, 0xDF}, {0xE8, 0xE8}, {0, 0},       {0x1E0, 0x1E0}};
    for (const auto& [usage, bit] : cases) {
        EXPECT_EQ(ModifierBit(usage), bit) << "usage " << usage;
    }
}

// The expected name is a UTF-16 literal so that names in Japanese and Korean script compare
// exactly after QString::fromUtf16.
struct NameCase
{
    int usage;
    const char16_t* name;
};

// Several usages share a name: 49, 50 and 100 all give "\\", and the left and right Ctrl, Shift
// and Alt usages give the same word. 227 is named "Win" but 231 is not (see the next test).
TEST(KeyName, NamesOfTheTable)
{
    const NameCase cases[] = {
        {4, u"A"},       {29, u"Z"},     {30, u"1"},         {38, u"9"},     {39, u"0"},
        {40, u"Enter"},  {41, u"Esc"},   {42, u"Backspace"}, {43, u"Tab"},   {44, u"Space"},
        {45, u"-"},      {46, u"="},     {47, u"["},         {48, u"]"},     {49, u"\\"},
        {50, u"\\"},     {100, u"\\"},   {51, u";"},         {52, u"'"},     {53, u"~"},
        {54, u","},      {55, u"."},     {56, u"/"},         {57, u"Caps"},  {58, u"F1"},
        {69, u"F12"},    {70, u"Print"}, {71, u"Scrl"},      {72, u"Pause"}, {73, u"Ins"},
        {74, u"Home"},   {75, u"PgUp"},  {76, u"Del"},       {77, u"End"},   {78, u"PgDn"},
        {79, u"→"},      {80, u"←"},     {81, u"↓"},         {82, u"↑"},     {83, u"Num Lock"},
        {84, u"Num /"},  {85, u"Num *"}, {86, u"Num -"},     {87, u"Num +"}, {88, u"Num Enter"},
        {89, u"Num 1"},  {97, u"Num 9"}, {101, u"App"},      {104, u"F13"},  {115, u"F24"},
        {135, u"Ro"},    {136, u"かな"}, {137, u"￥"},       {138, u"変換"}, {139, u"無変換"},
        {144, u"한영"},  {145, u"漢字"}, {224, u"Ctrl"},     {228, u"Ctrl"}, {225, u"Shift"},
        {229, u"Shift"}, {226, u"Alt"},  {230, u"Alt"},      {227, u"Win"},  {248, u"Reset"},
        {255, u"FN1"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(KeyName(c.usage), QString::fromUtf16(c.name)) << "usage " << c.usage;
    }
}

// An empty QString means "no name". Keypad 98 and 99 have none although 89..97 do, and 0xE9, 0x223
// and 0x18A, which VirtualKeyToUsage returns for some keys, get no name either.
TEST(KeyName, UsagesWithoutANameAreEmpty)
{
    // Keypad 0 and decimal, the right Windows key, gaps of the table, consumer usages and
    // values outside a byte.
    for (int usage : {-1,  0,   3,   98,  99,  102, 103, 116,  134,   140,  143,
                      146, 223, 231, 247, 249, 254, 256, 0xE9, 0x223, 0x18A}) {
        EXPECT_TRUE(KeyName(usage).isEmpty()) << "usage " << usage;
    }
}

TEST(KeyTables, MuteSharesItsNumberWithLeftAltOnlyThePageTellsThemApart)
{
    // 173 gives the same 0xE2 as the left-Alt key 164, so the returned int alone cannot tell the
    // two apart.
    EXPECT_EQ(VirtualKeyToUsage(173), 0xE2);
    EXPECT_EQ(VirtualKeyToUsage(164), 0xE2);
    // Here 226 goes in as a virtual key, not a usage: it maps to usage 100, whose name is "\\",
    // not the "Alt" that usage 226 has.
    EXPECT_EQ(KeyName(VirtualKeyToUsage(226)), QStringLiteral("\\"));
}

} // namespace
} // namespace kx
