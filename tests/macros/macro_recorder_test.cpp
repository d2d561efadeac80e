// Recording: delays from the events' timestamps in the three modes, repeats dropped, keys still
// held released at the stop, the limit, and the page's rules for inserting and moving rows.
#include "features/macros/macro_recorder.h"
#include "features/macros/macro_text.h"
#include "protocol/macro_table_codec.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// Native codes: the input-event code plus 8.
constexpr quint32 kNativeA = 38;
constexpr quint32 kNativeB = 56;
constexpr quint32 kNativeRightAlt = 108;
constexpr quint32 kNativeKeypad5 = 84;
constexpr quint32 kNativeLeftShift = 50;

// Builds a key from its native scan code with the given press state, timestamp in ms and repeat
// flag.
RecordedKey At(quint32 native, bool pressed, std::uint64_t ms, bool repeat = false)
{
    return RecordedKeyOfScanCode(native, pressed, ms, repeat);
}

std::vector<int> Delays(const MacroRecorder& recorder)
{
    std::vector<int> delays;
    for (const MacroEventRecord& row : recorder.Rows())
        delays.push_back(row.delayTime);
    return delays;
}

TEST(MacroRecorder, DelaysComeFromTheEventTimestampsInEachMode)
{
    struct Case
    {
        DelayMode mode;
        int fixed;
        std::vector<int> delays;
    } cases[] = {{DelayMode::Measured, 0, {120, 300, 0}}, {DelayMode::None, 0, {0, 0, 0}}, {DelayMode::Fixed, 25, {25, 25, 0}}};
    for (const Case& c : cases) {
        MacroRecorder recorder;
        // Start's third argument is the row limit; 100 is more than any of these cases need.
        recorder.Start(c.mode, c.fixed, 100);
        recorder.Add(At(kNativeA, true, 5000));
        recorder.Add(At(kNativeA, false, 5120));
        recorder.Add(At(kNativeB, true, 5420));
        EXPECT_EQ(Delays(recorder), c.delays) << static_cast<int>(c.mode);
        ASSERT_EQ(recorder.Rows().size(), 3u);
        EXPECT_EQ(recorder.Rows()[0].type, macro_event_type::kKeyDown);
        EXPECT_EQ(recorder.Rows()[1].type, macro_event_type::kKeyUp);
        // The third row is B, stored as 0x42.
        EXPECT_EQ(recorder.Rows()[2].value, 0x42);
    }
}

TEST(MacroRecorder, LongPausesAreCappedAndRepeatsDropped)
{
    MacroRecorder recorder;
    recorder.Start(DelayMode::Measured, 0, 100);
    recorder.Add(At(kNativeA, true, 1000));
    // An event flagged as auto-repeat is ignored, and so is a second press of a key that is
    // already held.
    EXPECT_EQ(recorder.Add(At(kNativeA, true, 1500, true)), MacroRecorder::Outcome::Ignored);
    EXPECT_EQ(recorder.Add(At(kNativeA, true, 1530)), MacroRecorder::Outcome::Ignored) << "already held";
    recorder.Add(At(kNativeA, false, 60000));
    // The gap 60000 - 1000 = 59000 is capped to 31000.
    EXPECT_EQ(Delays(recorder), (std::vector<int>{31000, 0}));
}

TEST(MacroRecorder, KeysMapToStoredValuesAndLabels)
{
    struct Case
    {
        quint32 native;
        int value;
        const char* label;
    } cases[] = {{kNativeRightAlt, 230, "RAlt"}, {kNativeKeypad5, 0x65, "Num 5"}, {kNativeLeftShift, 225, "Shift"}, {kNativeA, 0x41, "A"}};
    for (const Case& c : cases) {
        const RecordedKey key = At(c.native, true, 0);
        EXPECT_EQ(key.value, c.value) << c.label;
        EXPECT_EQ(key.label, QString::fromLatin1(c.label));
    }
    // Native code 300 maps to value 0, and such a key is not recorded.
    EXPECT_EQ(At(300, true, 0).value, 0) << "a key the table does not know is not recorded";
}

TEST(MacroRecorder, StoppingReleasesHeldKeysInReverseOrder)
{
    MacroRecorder recorder;
    recorder.Start(DelayMode::Measured, 0, 100);
    recorder.Add(At(kNativeLeftShift, true, 10));
    recorder.Add(At(kNativeA, true, 40));
    recorder.Stop();
    ASSERT_EQ(recorder.Rows().size(), 4u);
    EXPECT_EQ(recorder.Rows()[2].value, 0x41);
    EXPECT_EQ(recorder.Rows()[2].type, macro_event_type::kKeyUp);
    EXPECT_EQ(recorder.Rows()[3].value, 225);
    // The releases added by Stop follow 10 ms apart, which gives A down 10 and A up 10; Shift down
    // keeps its measured 30.
    EXPECT_EQ(Delays(recorder), (std::vector<int>{30, 10, 10, 0}));
    EXPECT_FALSE(recorder.Recording());
}

TEST(MacroRecorder, TheLimitStopsTheRecordingAndKeepsWhatWasRecorded)
{
    MacroRecorder recorder;
    // The limit is 3; the fourth event returns LimitReached and stops the recording, and that
    // event is still kept.
    recorder.Start(DelayMode::None, 0, 3);
    EXPECT_EQ(recorder.Add(At(kNativeA, true, 1)), MacroRecorder::Outcome::Recorded);
    recorder.Add(At(kNativeA, false, 2));
    recorder.Add(At(kNativeB, true, 3));
    EXPECT_EQ(recorder.Add(At(kNativeB, false, 4)), MacroRecorder::Outcome::LimitReached);
    EXPECT_FALSE(recorder.Recording());
    EXPECT_EQ(recorder.Rows().size(), 4u);
    // Once the recording has stopped, further keys are ignored.
    EXPECT_EQ(recorder.Add(At(kNativeA, true, 5)), MacroRecorder::Outcome::Ignored);
}

TEST(MacroRules, BudgetPlayTimesAndDelayText)
{
    // 40 = 650 - 2 * 300 - 2 * 5, which matches the page test's 650 - 608 - 18 for 304 events and
    // 9 macros.
    EXPECT_EQ(RecordingBudget(300, 5), 40);
    // Play times are held to the range 1 to 99; delay text that is not a number gives 0, and
    // larger values stop at 65535.
    EXPECT_EQ(ClampPlayTimes(0), 1);
    EXPECT_EQ(ClampPlayTimes(150), 99);
    EXPECT_EQ(DelayOfText(QStringLiteral("50")), 50);
    EXPECT_EQ(DelayOfText(QStringLiteral("x")), 0);
    EXPECT_EQ(DelayOfText(QStringLiteral("999999")), 65535);
}

// Gives each row's label followed by its event type; rows built by Rows keep type 0, as in "a0".
std::vector<QString> Labels(const std::vector<MacroEventRecord>& rows)
{
    std::vector<QString> labels;
    for (const MacroEventRecord& row : rows)
        labels.push_back(row.desc + QString::number(row.type));
    return labels;
}

std::vector<MacroEventRecord> Rows(std::initializer_list<const char*> labels)
{
    std::vector<MacroEventRecord> rows;
    for (const char* label : labels) {
        MacroEventRecord row;
        row.desc = QString::fromLatin1(label);
        rows.push_back(row);
    }
    return rows;
}

TEST(MacroRules, InsertingKeyAndMousePairs)
{
    auto rows = Rows({"a", "b", "c"});
    // Index -1, meaning no selection, appends the pair. Index 0 with After and index 1 with Before
    // both place it between a and b.
    InsertKeyPair(rows, -1, InsertPosition::Before, QStringLiteral("K"), 75);
    EXPECT_EQ(Labels(rows), (std::vector<QString>{"a0", "b0", "c0", "K2", "K3"})) << "no selection: at the end";

    rows = Rows({"a", "b", "c"});
    InsertKeyPair(rows, 0, InsertPosition::After, QStringLiteral("K"), 75);
    EXPECT_EQ(Labels(rows), (std::vector<QString>{"a0", "K2", "K3", "b0", "c0"}));

    rows = Rows({"a", "b", "c"});
    InsertKeyPair(rows, 1, InsertPosition::Before, QStringLiteral("K"), 75);
    EXPECT_EQ(Labels(rows), (std::vector<QString>{"a0", "K2", "K3", "b0", "c0"}));

    rows = Rows({"a", "b", "c"});
    // Before on the last row still appends, and a mouse pair (types 4 and 5) gets a 10 ms delay.
    InsertMousePair(rows, 2, InsertPosition::Before, QStringLiteral("L"), 1);
    EXPECT_EQ(Labels(rows), (std::vector<QString>{"a0", "b0", "c0", "L4", "L5"})) << "last row: at the end";
    EXPECT_EQ(rows[3].delayTime, 10);

    rows = Rows({"a", "b"});
    // After the move the order is b, a. Moving down from the last row or up from row 0 fails, and
    // DeleteRow(1) then removes a.
    EXPECT_TRUE(MoveRowDown(rows, 0));
    EXPECT_FALSE(MoveRowDown(rows, 1));
    EXPECT_FALSE(MoveRowUp(rows, 0));
    EXPECT_TRUE(DeleteRow(rows, 1));
    EXPECT_EQ(Labels(rows), (std::vector<QString>{"b0"}));
}

TEST(MacroRules, TextIsTypedAsKeyStrokesWithShiftAroundCapitalsAndShiftedSymbols)
{
    struct Case
    {
        const char* text;
        std::vector<QString> rows; // label and event type (2 press, 3 release)
    };
    const Case cases[] = {
        {"a1", {"A2", "A3", "12", "13"}},
        {"A!", {"Shift2", "A2", "A3", "Shift3", "Shift2", "12", "13", "Shift3"}},
        {"- /", {"-2", "-3", "Space2", "Space3", "/2", "/3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TypedText typed = StrokesOfText(QString::fromLatin1(c.text));
        ASSERT_TRUE(typed.strokes.has_value());
        std::vector<MacroEventRecord> rows;
        InsertTextStrokes(rows, -1, InsertPosition::Before, *typed.strokes);
        EXPECT_EQ(Labels(rows), c.rows);
    }

    // Typed into a macro where a key pair would go, each event with the inserted delay.
    auto rows = Rows({"a", "b"});
    // Inserting "x" adds two rows but returns 1. The X key is stored as 0x58 and gets the 10 ms
    // inserted delay.
    EXPECT_EQ(InsertTextStrokes(rows, 0, InsertPosition::After, *StrokesOfText(QStringLiteral("x")).strokes), 1);
    EXPECT_EQ(Labels(rows), (std::vector<QString>{"a0", "X2", "X3", "b0"}));
    EXPECT_EQ(rows[1].value, 0x58);
    EXPECT_EQ(rows[1].delayTime, 10);

    // A character no key types: nothing to insert, and which one says why.
    const TypedText accented = StrokesOfText(QStringLiteral("ca\u00E9"));
    EXPECT_FALSE(accented.strokes.has_value());
    EXPECT_EQ(accented.untypable, QChar(0xE9));
}

TEST(MacroRules, PasteNamesTakeTheFirstFreeNumber)
{
    // "M 1 - 1" is taken, so the paste becomes "M 1 - 2". The "%1" in a name is kept as literal
    // text and never filled in as a place marker.
    EXPECT_EQ(PasteName(QStringLiteral("M 1"), {QStringLiteral("M 1"), QStringLiteral("M 1 - 1")}),
              QStringLiteral("M 1 - 2"));
    // A name holding a place marker keeps it as it is.
    EXPECT_EQ(PasteName(QStringLiteral("50%1 off"), {}), QStringLiteral("50%1 off - 1"));
    EXPECT_EQ(NumberedName(QStringLiteral("%1%2"), 3), QStringLiteral("%1%2 3"));
}

} // namespace
} // namespace kx
