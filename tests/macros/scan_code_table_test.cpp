// The scan-code table against the system's <linux/input-event-codes.h>: every row's code is the
// header's value of its KEY_ name, and its usage is what the virtual-key table gives.
#include "keyboard/scan_code_table.h"
#include "keyboard/virtual_key_usage.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace kx {
namespace {

// Maps every KEY_ name in the header to its value; the map is empty when the header cannot be
// read.
QHash<QString, int> HeaderCodes()
{
    QHash<QString, int> codes;
    QFile header(QStringLiteral("/usr/include/linux/input-event-codes.h"));
    if (!header.open(QIODevice::ReadOnly))
        return codes;
    // Only defines whose value is a decimal or 0x number match; a KEY_ name defined as another
    // name is left out.
    const QRegularExpression define(QStringLiteral(R"(^#define\s+(KEY_\w+)\s+(0x[0-9a-fA-F]+|\d+)\b)"),
                                    QRegularExpression::MultilineOption);
    auto matches = define.globalMatch(QString::fromLatin1(header.readAll()));
    while (matches.hasNext()) {
        const auto match = matches.next();
        // Base 0 lets toInt read both the 0x and the decimal forms.
        codes.insert(match.captured(1), match.captured(2).toInt(nullptr, 0));
    }
    return codes;
}

TEST(ScanCodeTable, EveryRowMatchesTheInputEventCodes)
{
    const QHash<QString, int> codes = HeaderCodes();
    // An empty map means the header is missing, so the test is skipped rather than failed.
    if (codes.isEmpty())
        GTEST_SKIP() << "no <linux/input-event-codes.h> on this machine";
    // Starting at 0 and requiring each code to be greater than the last gives positive, strictly
    // rising codes, so no code can repeat.
    int previous = 0;
    for (const ScanCodeKey& key : ScanCodeKeys()) {
        const QString name = QString::fromLatin1(key.eventName);
        ASSERT_TRUE(codes.contains(name)) << key.eventName;
        EXPECT_EQ(key.eventCode, codes.value(name)) << key.eventName;
        EXPECT_GT(key.eventCode, previous) << "rows in code order: " << key.eventName;
        previous = key.eventCode;
    }
}

TEST(ScanCodeTable, UsagesAgreeWithTheVirtualKeyTableAndNoStoredValueRepeats)
{
    QSet<int> stored;
    for (const ScanCodeKey& key : ScanCodeKeys()) {
        EXPECT_FALSE(QString::fromUtf8(key.label).isEmpty()) << key.eventName;
        if (key.virtualKey == 0)
            continue; // a key the key test shows but no macro can hold
        EXPECT_EQ(VirtualKeyToUsage(key.virtualKey), key.usage) << key.eventName;
        // Rows with a usage in 0xE0..0xE7 that are not consumer keys are modifiers.
        const bool modifier = !key.consumer && key.usage >= 0xE0 && key.usage <= 0xE7;
        // Modifiers are stored as their usage and all other keys as their virtual key, so a stored
        // value alone finds the row again.
        const int value = modifier ? key.usage : key.virtualKey;
        EXPECT_FALSE(stored.contains(value)) << key.eventName;
        // A plain key stored in 224..231 would fall in the modifier usage range.
        EXPECT_FALSE(!modifier && value >= 224 && value <= 231) << key.eventName << " would read as a modifier";
        stored.insert(value);
        // The lookup must return this very row, not just an equal one.
        EXPECT_EQ(KeyOfStoredValue(value), &key) << key.eventName;
    }
}

TEST(ScanCodeTable, NativeScanCodesAreEventCodesPlusEight)
{
    struct Case
    {
        quint32 native;
        const char* name;
    } cases[] = {{38, "KEY_A"}, {23, "KEY_TAB"}, {64, "KEY_LEFTALT"}, {133, "KEY_LEFTMETA"},
                 {108, "KEY_RIGHTALT"}, {104, "KEY_KPENTER"}, {79, "KEY_KP7"}, {191, "KEY_F13"}};
    for (const Case& c : cases) {
        const ScanCodeKey* key = KeyOfNativeScanCode(c.native);
        ASSERT_NE(key, nullptr) << c.name;
        EXPECT_STREQ(key->eventName, c.name);
    }
    // Native codes below 8 have no event code.
    EXPECT_EQ(KeyOfNativeScanCode(0), nullptr);
    EXPECT_EQ(KeyOfNativeScanCode(7), nullptr);
    EXPECT_EQ(KeyOfNativeScanCode(8 + 0x2ff), nullptr);
}

} // namespace
} // namespace kx
