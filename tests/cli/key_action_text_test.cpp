// The command line's key actions: what a typed action stores, what a stored row prints, and that
// every printed action reads back to the same row.
#include "cli/key_action_text.h"
#include "protocol/key_action.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

using namespace assignment_kind;

struct ActionCase
{
    const char* typed;
    int macroType;
    int macroValue;
    int macroValue2;
    const char* printed; // what "key get" shows for the stored row
};

// Lone modifiers are stored as their usage, several as left-hand bits, as the key chooser does.
const ActionCase kActions[] = {
    {"A", kKey, 0x04, 0, "A"},
    {"capslock", kKey, 0x39, 0, "CapsLock"},
    {"Ctrl", kKey, 0xE0, 0, "Ctrl"},
    {"LeftShift", kKey, 0xE1, 0, "Shift"},
    {"RightAlt", kKey, 0xE6, 0, "RightAlt"},
    {"Ctrl+C", kKey, 0x06, 0xE0, "Ctrl+C"},
    {"ctrl+shift+Escape", kKey, 0x29, 0x03, "Ctrl+Shift+Escape"},
    {"RightCtrl+F5", kKey, 0x3E, 0xE4, "RightCtrl+F5"},
    {"F13", kKey, 0x68, 0, "F13"},
    {"F24", kKey, 0x73, 0, "F24"},
    {"0", kKey, 0x27, 0, "0"},
    {"Kp7", kKey, 0x5F, 0, "Kp7"},
    {"0x32", kKey, 0x32, 0, "NonUsHash"},
    {"0x8C", kKey, 0x8C, 0, "0x8C"},
    {"Media:VolumeUp", kMedia, 0xE9, 0, "Media:VolumeUp"},
    {"media:play", kMedia, 0xCD, 0, "Media:PlayPause"},
    {"Media:0x1A2", kMedia, 0x1A2, 0, "Media:0x1A2"},
    {"Mouse:Left", kMouse, mouse_action::kLeftButton, 0, "Mouse:Left"},
    {"Mouse:WheelDown", kMouse, mouse_action::kWheelDown, 0, "Mouse:WheelDown"},
    {"Macro:#4", kMacro, 4, 0, "Macro:Copy"},
    {"Fn1", kFunction, 0x1FF, 0, "Fn1"},
    {"Fn:WinLock", kFunction, 2, 0, "Fn:WinLock"},
    {"Fn:0x2FF", kFunction, 0x2FF, 0, "Fn:0x2FF"},
    {"Light:BrightnessUp", kFunction, 0x32, 0, "Light:BrightnessUp"},
    {"Disable", kDisabled, 1, 0, "Disable"},
    {"None", kNone, 0, 0, "None"},
};

QString MacroNames(int id)
{
    return id == 4 ? QStringLiteral("Copy") : QString();
}

TEST(KeyActionText, TypedActionsStoreTheRowsTheWindowStoresAndPrintBack)
{
    for (const ActionCase& c : kActions) {
        QString problem;
        const std::optional<ParsedKeyAction> parsed = ParseKeyAction(QString::fromLatin1(c.typed), &problem);
        ASSERT_TRUE(parsed) << c.typed << ": " << problem.toStdString();
        EXPECT_EQ(parsed->values.macroType, c.macroType) << c.typed;
        EXPECT_EQ(parsed->values.macroValue, c.macroValue) << c.typed;
        EXPECT_EQ(parsed->values.macroValue2, c.macroValue2) << c.typed;
        EXPECT_EQ(KeyActionText(parsed->values, MacroNames).toStdString(), c.printed) << c.typed;

        // What is printed is accepted again and gives the same row.
        const std::optional<ParsedKeyAction> again = ParseKeyAction(QString::fromLatin1(c.printed));
        ASSERT_TRUE(again) << c.printed;
        if (!again->macroName.isEmpty()) {
            EXPECT_EQ(again->macroName, MacroNames(c.macroValue)) << c.printed;
            continue;
        }
        EXPECT_EQ(again->values.macroType, c.macroType) << c.printed;
        EXPECT_EQ(again->values.macroValue, c.macroValue) << c.printed;
        EXPECT_EQ(again->values.macroValue2, c.macroValue2) << c.printed;
    }
}

// Rows the keyboard gave back: its entries decode to modifier bits, which print as the user's form.
TEST(KeyActionText, RowsReadFromTheKeyboardPrintInTheTypedForm)
{
    const struct
    {
        AssignmentValues row;
        const char* printed;
    } cases[] = {
        {{kKey, 0x06, 0x01, 0}, "Ctrl+C"},
        {{kKey, 0x06, 0x11, 0}, "Ctrl+RightCtrl+C"},
        {{kMacro, 7, 0, 0}, "Macro:#7"}, // a macro the store does not name
        {{kDks, 3, 0, 0}, "Advanced:DKS:3"},
        {{kOks, 9, 0, 0}, "Advanced:OKS:9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyActionText(c.row, MacroNames).toStdString(), c.printed);
    EXPECT_EQ(ParseKeyAction(QStringLiteral("Macro:Copy"))->macroName, QStringLiteral("Copy"));
}

TEST(KeyActionText, MistakesAreRefusedWithWhatToType)
{
    const struct
    {
        const char* typed;
        const char* problem;
    } cases[] = {
        {"", "No action given"},
        {"CapsLok", "\"CapsLok\" is no key name"},
        {"C+Ctrl", "\"C\" is no modifier"},
        {"Ctrl+Ctrl+C", "given twice"},
        {"Ctrl+", "\"\" is no key name"},
        {"RightCtrl+Shift+C", "Right-hand modifiers combine with a key only alone"},
        {"Media:Louder", "Unknown action \"Media:Louder\""},
        {"Mouse:0x1", "Unknown action"},
        {"Macro:", "Name the macro"},
        {"Advanced:DKS:3", "advanced-key page"},
        {"Keypad:1", "groups: Media:"},
        {"F0", "no key name"},
        {"F25", "no key name"},
        {"0x100", "no key name"},
    };
    for (const auto& c : cases) {
        QString problem;
        EXPECT_FALSE(ParseKeyAction(QString::fromLatin1(c.typed), &problem)) << c.typed;
        EXPECT_TRUE(problem.contains(QString::fromLatin1(c.problem))) << c.typed << ": " << problem.toStdString();
    }
}

TEST(KeyActionText, KeyNamesReadBackFromWhatIsPrinted)
{
    for (int usage = 1; usage <= 0xFF; ++usage) {
        const QString name = KeyNameText(usage);
        EXPECT_EQ(ParseKeyName(name), usage) << name.toStdString();
        EXPECT_EQ(ParseKeyName(name.toLower()), usage) << name.toStdString();
    }
    EXPECT_EQ(ParseKeyName(QStringLiteral("LeftShift")), 0xE1);
    EXPECT_EQ(ParseKeyName(QStringLiteral("Esc")), 0x29);
    EXPECT_FALSE(ParseKeyName(QStringLiteral("Kp0x")));
}

// The label drawn on the key is the window's: the chooser's for keys, the value list's otherwise.
TEST(KeyActionText, LabelsAreTheWindowsOwn)
{
    EXPECT_EQ(KeyActionLabel({kKey, 0x06, 0xE0, 0}), QStringLiteral("Ctrl+C"));
    EXPECT_EQ(KeyActionLabel({kMedia, 0xE9, 0, 0}), QStringLiteral("Vol+"));
    EXPECT_EQ(KeyActionLabel({kFunction, 0x1FF, 0, 0}), QStringLiteral("FN1"));
    EXPECT_EQ(KeyActionLabel({kMacro, 3, 0, 0}, 5), QStringLiteral("M3\n(5)"));
}

} // namespace
} // namespace kx
