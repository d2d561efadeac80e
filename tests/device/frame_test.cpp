// ExchangeFrame and QueryFrame on the wire: checksums, the 64/65-byte difference, waits,
// retries, time-outs, the echo test and unsolicited reports.
#include "frame_fixture.h"

#include <vector>

namespace kx::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct ChecksumCase
{
    const char* name;
    std::vector<std::pair<std::size_t, std::uint8_t>> payload;
    std::uint8_t exchangeChecksum;
    std::uint8_t queryChecksum;
};

// Starts from MakeFrame and overwrites the listed bytes.
Frame FrameWith(std::uint8_t command, const std::vector<std::pair<std::size_t, std::uint8_t>>& payload)
{
    Frame f = MakeFrame(command);
    for (const auto& [index, value] : payload) {
        f[index] = value;
    }
    return f;
}

Bytes ReportOf(const Frame& f)
{
    return Bytes(f.begin(), f.end());
}

// Sets every payload byte from 5 to kFrameSize - 1, which is 60 bytes in a 65-byte frame.
std::vector<std::pair<std::size_t, std::uint8_t>> AllPayload(std::uint8_t value)
{
    std::vector<std::pair<std::size_t, std::uint8_t>> payload;
    for (std::size_t i = 5; i < kFrameSize; ++i) {
        payload.emplace_back(i, value);
    }
    return payload;
}

class FrameTest : public FrameFixture
{
protected:
    void SetUp() override { ConnectKeyboard(); }
};

TEST_F(FrameTest, ChecksumsCoverSixtyBytesForExchangeAndFiftyNineForQuery)
{
    // Exchange sums bytes 5..64 and Query sums bytes 5..63, both mod 256. {5:1, 63:2, 64:4} gives
    // 7 and 3. Sixty 0xFF bytes give 15300 mod 256 = 0xC4, against 15045 mod 256 = 0xC5 for
    // fifty-nine.
    const std::vector<ChecksumCase> cases = {
        {"empty payload (begin, end)", {}, 0x00, 0x00},
        {"only byte 64 set", {{64, 0x10}}, 0x10, 0x00},
        {"first, second-to-last and last byte", {{5, 1}, {63, 2}, {64, 4}}, 0x07, 0x03},
        {"sum wraps at 256", AllPayload(0xFF), 0xC4, 0xC5},
    };
    for (const ChecksumCase& c : cases) {
        SCOPED_TRACE(c.name);
        Frame exchange = FrameWith(0x09, c.payload);
        Frame expectedExchange = exchange;
        expectedExchange[4] = c.exchangeChecksum;
        ExpectExchange(ReportOf(expectedExchange), Ack(0x09));
        EXPECT_TRUE(link.ExchangeFrame(exchange));
        // ExchangeFrame writes all 65 bytes, while QueryFrame writes 64.
        EXPECT_EQ(transport.Writes().back().bytes.size(), 65u);

        Frame query = FrameWith(0x08, c.payload);
        Frame expectedQuery = query;
        expectedQuery[4] = c.queryChecksum;
        expectedQuery[64] = 0; // only 64 bytes go out; the HID layer pads the last with 0
        transport.ExpectWrite(kVendorPath, ReportOf(expectedQuery));
        // The query's ack must echo host bytes 5..8.
        transport.Reply(kVendorPath, Ack(0x08, {query[5], query[6], query[7], query[8]}), 50);
        EXPECT_TRUE(link.QueryFrame(query));
        EXPECT_EQ(transport.Writes().back().bytes.size(), 64u);
        EXPECT_TRUE(transport.Verify()) << transport.Report();
    }
}

TEST_F(FrameTest, ExchangeCopiesTheReplyAndWaitsTwoMillisecondsBeforeSendingAndReading)
{
    Frame f = MakeFrame(0x06);
    f[13] = 3;
    ExpectExchange(HostReport(0x06, {{13, 3}}, 3), Ack(0x06, {}, {{8, 0x42}, {63, 0x99}}));
    ASSERT_TRUE(link.ExchangeFrame(f));
    // The 64-byte reply overwrites bytes 0..63 of the frame, and byte 64 keeps its value.
    EXPECT_EQ(f[0], 0xAA);
    EXPECT_EQ(f[1], 0x06);
    EXPECT_EQ(f[8], 0x42);
    EXPECT_EQ(f[63], 0x99);
    EXPECT_EQ(f[64], 0);
    // One 2 ms sleep comes before the write and another before the first read.
    EXPECT_EQ(clock.Sleeps(), (std::vector<int>{2, 2}));
}

TEST_F(FrameTest, ExchangeDropsUnsolicitedAndStaleReportsButTakesAnyAcknowledgement)
{
    Frame f = MakeFrame(0x01);
    transport.ExpectWrite(kVendorPath, HostReport(0x01));
    transport.Reply(kVendorPath, Bytes{0xA0, 0x05, 0x10, 0x20}, 30); // live travel report
    transport.Silence(kVendorPath, 30);
    transport.Reply(kVendorPath, Bytes{0xA1, 0x02, 0x01}, 30); // layer report
    transport.Reply(kVendorPath, Ack(0x0B), 30);               // acknowledgement of an earlier frame
    const std::int64_t start = clock.NowMs();
    ASSERT_TRUE(link.ExchangeFrame(f));
    EXPECT_EQ(f[1], 0x0B);
    // Reports starting 0xA0 or 0xA1 are skipped, and the first 0xAA report is taken although it
    // acknowledges 0x0B. Reads that return data cost no clock time, so only the silent read adds
    // its 30 ms.
    EXPECT_EQ(clock.NowMs() - start, 2 + 2 + 30);
}

TEST_F(FrameTest, ExchangeWritesASecondTimeAfterAFailedWrite)
{
    Frame f = MakeFrame(0x02);
    transport.ExpectWrite(kVendorPath, HostReport(0x02), -1);
    // A write returning 0 also counts as failed, and no further write or sleep follows.
    transport.ExpectWrite(kVendorPath, HostReport(0x02), 0);
    Frame g = MakeFrame(0x02);
    EXPECT_FALSE(link.ExchangeFrame(f));
    EXPECT_EQ(f, g); // checksum 0: the buffer is unchanged
    EXPECT_EQ(clock.Sleeps(), (std::vector<int>{2, 2}));

    clock.ClearSleeps();
    transport.ExpectWrite(kVendorPath, HostReport(0x02), -1);
    ExpectExchange(HostReport(0x02), Ack(0x02));
    EXPECT_TRUE(link.ExchangeFrame(f));
    // The sleeps come before the failed write, before the repeat, and before the read.
    EXPECT_EQ(clock.Sleeps(), (std::vector<int>{2, 2, 2}));
}

TEST_F(FrameTest, SilentKeyboardCostsExchangeAtMost756MillisecondsThenFails)
{
    struct Case
    {
        const char* name;
        bool firstWriteFails;
        std::int64_t elapsed;
        std::vector<int> sleeps;
    };
    // Trace: 2 ms before the write, 2 ms before the reads, twenty silent 30 ms reads, a 100 ms
    // sleep, the repeated write and one silent 50 ms read, 754 ms in all. A failed first write
    // adds another 2 ms sleep, making 756 ms.
    const Case cases[] = {
        {"writes go out", false, 2 + 2 + 20 * 30 + 100 + 50, {2, 2, 100}},
        {"first write fails", true, 2 + 2 + 2 + 20 * 30 + 100 + 50, {2, 2, 2, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock.ClearSleeps();
        Frame f = MakeFrame(0xA1);
        f[5] = 56;
        f[64] = 9;
        const Frame request = f;
        const Bytes report = HostReport(0xA1, {{5, 56}, {64, 9}}, 65);
        if (c.firstWriteFails) {
            transport.ExpectWrite(kVendorPath, report, -1);
        }
        transport.ExpectWrite(kVendorPath, report);
        for (int i = 0; i < 20; ++i) {
            transport.Silence(kVendorPath, 30);
        }
        transport.ExpectWrite(kVendorPath, report); // the last-chance repeat
        transport.Silence(kVendorPath, 50);
        const std::int64_t start = clock.NowMs();

        EXPECT_FALSE(link.ExchangeFrame(f));
        EXPECT_EQ(clock.NowMs() - start, c.elapsed);
        EXPECT_EQ(clock.Sleeps(), c.sleeps);
        Frame expected = request;
        // Only the checksum changes: 56 from byte 5 plus 9 from byte 64 gives 65.
        expected[4] = 65;
        EXPECT_EQ(f, expected);
        EXPECT_TRUE(transport.Verify()) << transport.Report();
    }
}

TEST_F(FrameTest, ExchangeSucceedsOnTheLastChanceRead)
{
    Frame f = MakeFrame(0x0D);
    transport.ExpectWrite(kVendorPath, HostReport(0x0D));
    // Twenty unsolicited reports use up the twenty ordinary reads, so only the repeated write's 50
    // ms read can bring the ack.
    for (int i = 0; i < 20; ++i) {
        transport.Reply(kVendorPath, Bytes{0xA0, 1, 2, 3}, 30);
    }
    transport.ExpectWrite(kVendorPath, HostReport(0x0D));
    transport.Reply(kVendorPath, Ack(0x0D), 50);
    EXPECT_TRUE(link.ExchangeFrame(f));
    EXPECT_EQ(f[0], 0xAA);
}

TEST_F(FrameTest, QueryRejectsStaleAcknowledgementsAndBadEchoesThenTakesItsReply)
{
    Frame f = MakeFrame(0xA0);
    f[5] = 56;
    f[6] = 0x38;
    // Checksum 0x70 is 56 + 0x38.
    const Bytes report = HostReport(0xA0, {{5, 56}, {6, 0x38}}, 0x70);
    transport.ExpectWrite(kVendorPath, report);
    transport.Reply(kVendorPath, Ack(0x09, {56, 0x38, 0, 0}), 50); // stale: another command
    transport.Reply(kVendorPath, Ack(0xA0, {56, 0x00, 0, 0}), 50); // echo of another chunk
    // Only an ack of the same command whose echo matches the sent bytes 5..8 is taken, and its
    // data then lands in the frame.
    transport.Reply(kVendorPath, Ack(0xA0, {56, 0x38, 0, 0}, {{8, 7}}), 50);
    ASSERT_TRUE(link.QueryFrame(f));
    EXPECT_EQ(f[8], 7);
    EXPECT_EQ(f[64], 0);
    // QueryFrame sleeps neither before writing nor before reading.
    EXPECT_TRUE(clock.Sleeps().empty());
}

TEST_F(FrameTest, QueryFailsAfterThreeRejectedReadsOf50Milliseconds)
{
    struct Case
    {
        const char* name;
        std::vector<Bytes> replies; // empty entry: silence
        std::int64_t elapsed;
    };
    // Three reads are the whole budget. Elapsed time counts only the silent 50 ms reads (3×50, 0,
    // 2×50, 0), because reads that return data cost nothing on the manual clock.
    const std::vector<Case> cases = {
        {"silent keyboard", {{}, {}, {}}, 150},
        {"only unsolicited reports", {{0xA0, 1}, {0xA1, 0}, {0xA0, 2}}, 0},
        {"unsolicited report, then silence", {{0xA0, 1}, {}, {}}, 100},
        {"three stale acknowledgements", {Ack(0x01), Ack(0x02), Ack(0x01)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame f = MakeFrame(0x05);
        f[5] = 32;
        const Frame request = f;
        transport.ExpectWrite(kVendorPath, HostReport(0x05, {{5, 32}}, 32));
        for (const Bytes& reply : c.replies) {
            if (reply.empty()) {
                transport.Silence(kVendorPath, 50);
            } else {
                transport.Reply(kVendorPath, reply, 50);
            }
        }
        const std::int64_t start = clock.NowMs();
        EXPECT_FALSE(link.QueryFrame(f));
        EXPECT_EQ(clock.NowMs() - start, c.elapsed);
        Frame expected = request;
        // The failed query leaves the frame as sent, including checksum 32 from byte 5.
        expected[4] = 32;
        EXPECT_EQ(f, expected);
        EXPECT_TRUE(transport.Verify()) << transport.Report();
    }
    EXPECT_TRUE(clock.Sleeps().empty());
}

TEST_F(FrameTest, QueryDoesNotRetryAFailedWrite)
{
    Frame f = MakeFrame(0x07);
    transport.ExpectWrite(kVendorPath, HostReport(0x07), -1);
    // One failing write is scripted and nothing after it, so the call ends with no read.
    EXPECT_FALSE(link.QueryFrame(f));
}

TEST_F(FrameTest, NothingIsSentWhileTheLinkIsClosedOrHasNoCurrentKeyboard)
{
    Frame f = MakeFrame(0x01);
    // Model 102 has no scanned keyboard, and ClearCurrentHandle drops the cached handle, so
    // neither call writes.
    link.SetCurrentModel(102); // no keyboard of this model
    link.ClearCurrentHandle();
    EXPECT_FALSE(link.ExchangeFrame(f));
    EXPECT_FALSE(link.QueryFrame(f));

    link.SetCurrentModel(101);
    // CloseAll marks the link closed, so even with model 101 current both calls fail without
    // writing.
    link.CloseAll();
    EXPECT_FALSE(link.IsOpen());
    EXPECT_FALSE(link.ExchangeFrame(f));
    EXPECT_FALSE(link.QueryFrame(f));
    EXPECT_TRUE(transport.Writes().size() == 1); // only the scan's version query
}

} // namespace
} // namespace kx::test
