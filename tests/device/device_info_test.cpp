// The firmware version text: parsing of the build date, the release number, and the query's
// retries on a keyboard that does not answer.
#include "device/device_info.h"
#include "frame_fixture.h"

namespace kx::test {
namespace {

// The cases show the release printed as its first hex digit, a dot and its last two hex digits, so
// 0x1234 gives V1.34 and 0x5 gives V5.5. A month name is found even without commas, so "Oct" gives
// 10. Day and year come from the second comma field. Missing parts become 0000, 01 or 00, and
// empty text gives 0.0 whatever the release.
TEST(FirmwareVersionFormat, BuildsTheVersionFromReleaseNumberAndBuildDate)
{
    struct Case
    {
        const char* text;
        int release;
        const char* expected;
    };
    const Case cases[] = {
        {"X,Dec 28 2024,Y", 0x0105, "V1.05(2024-12-28)"},
        {"X,Mar  5 2024,Y", 0x0110, "V1.10(2024-03-05)"},
        {"X,Mar  5 2024,Y", 0x5, "V5.5(2024-03-05)"},
        {"X,Mar  5 2024,Y", 0x1234, "V1.34(2024-03-05)"},
        {"VX20 Dec build,Jun 30 2025,rc", 0x0200, "V2.00(2025-06-30)"}, // first month in list order wins
        {"no commas Oct 2023", 0x0101, "V1.01(0000-10-00)"},
        {"only,one comma", 0x0101, "V1.01(0000-01-00)"},
        {"A,,B", 0x0101, "V1.01(0000-01-00)"},
        {"A,Xyz 7 99,B", 0x0101, "V1.01(0007-01-07)"}, // year from the last four characters "7 99"
        {"", 0x0105, "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatFirmwareVersion(QString::fromLatin1(c.text), c.release),
                  QString::fromLatin1(c.expected));
    }
}

// The reply holds the text length little-endian in bytes 4 and 5 and the text from byte 8, as
// VersionReply builds it. The cases show that a length above 60 is rejected outright, a shorter
// length cuts the text, and a longer one is clipped at the end of the report.
TEST(FirmwareVersionFormat, DecodesTheReplyTextWithinItsLengthAndTheReport)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> reply;
        QString expected;
    };
    std::vector<std::uint8_t> tooLong = VersionReply("abc");
    tooLong[4] = 61;
    std::vector<std::uint8_t> shorter = VersionReply("abcdef");
    shorter[4] = 3;
    // 56 characters fill bytes 8 to 63, the end of the reply, so announcing 60 can yield only
    // these 56.
    std::vector<std::uint8_t> longest = VersionReply(std::string(56, 'z'));
    longest[4] = 60; // announces more than the report holds
    std::vector<std::uint8_t> empty = VersionReply("");
    // Byte 0x80 decodes to the euro sign and 0xE9 to e acute, the Windows-1252 meanings of these
    // bytes.
    std::vector<std::uint8_t> codePage = VersionReply("a\x80\xe9");
    const Case cases[] = {
        {"length above 60", tooLong, QString()},
        {"length shorter than the text", shorter, QStringLiteral("abc")},
        {"length beyond the report", longest, QString(56, u'z')},
        {"index 8 is zero", empty, QString()},
        {"Windows-1252 bytes", codePage, QString::fromUtf8("a\u20ac\u00e9")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeVersionReply(c.reply.data(), c.reply.size()), c.expected);
    }
}

class VersionQueryTest : public FrameFixture
{
};

TEST_F(VersionQueryTest, ShowsTheVersionOfTheCurrentKeyboard)
{
    ConnectKeyboard();
    EXPECT_EQ(link.FirmwareVersionText(), QStringLiteral("0.0")); // no frame has chosen the handle yet
    ASSERT_NE(link.CurrentHandle(), nullptr);
    ExpectVersionQuery(kVendorPath, "VX20,Dec 28 2024,r1");
    EXPECT_EQ(link.FirmwareVersionText(), QStringLiteral("V1.05(2024-12-28)"));
    // A successful query costs one 10 ms pause, taken after the write and before the read.
    EXPECT_EQ(clock.Sleeps(), (std::vector<int>{10}));
}

TEST_F(VersionQueryTest, SilentKeyboardCostsFiveAttemptsAndShowsZero)
{
    ConnectKeyboard();
    ASSERT_NE(link.CurrentHandle(), nullptr);
    for (int i = 0; i < 5; ++i) {
        transport.ExpectWrite(kVendorPath, HostReport(0x03));
        transport.Silence(kVendorPath, 100);
    }
    const std::int64_t start = clock.NowMs();
    EXPECT_EQ(link.FirmwareVersionText(), QStringLiteral("0.0"));
    // Each attempt costs a 10 ms pause, 100 ms of scripted silence and a 1000 ms back-off, so 5 ×
    // 1110 = 5550 ms.
    EXPECT_EQ(clock.NowMs() - start, 5 * (10 + 100 + 1000));
}

TEST_F(VersionQueryTest, RetriesAfterAFailedWriteOrAnEmptyAnswer)
{
    ConnectKeyboard();
    HidHandle* handle = link.CurrentHandle();
    transport.ExpectWrite(kVendorPath, HostReport(0x03), -1);
    transport.ExpectWrite(kVendorPath, HostReport(0x03));
    transport.Reply(kVendorPath, VersionReply(""), 100);
    ExpectVersionQuery(kVendorPath, "A,Feb  9 2025,B");
    EXPECT_EQ(link.ReadVersionText(handle), QStringLiteral("A,Feb  9 2025,B"));
    // A write returning -1 skips the pause and the read and leaves only the 1000 ms back-off. The
    // empty reply also counts as a failed attempt, so the sleeps are 1000, 10, 1000 and then 10
    // for the third attempt, which succeeds.
    EXPECT_EQ(clock.Sleeps(), (std::vector<int>{1000, 10, 1000, 10}));
}

TEST_F(VersionQueryTest, ScanOfAnInterfaceThatNeverAnswersWaitsOutTheQuery)
{
    link.AddModelFilter(0x3F4C, 0x6E70, QString(), 101, 0);
    transport.AddInterface(KeyboardInterface(kVendorPath));
    for (int i = 0; i < 5; ++i) {
        transport.ExpectWrite(kVendorPath, HostReport(0x03));
        transport.Silence(kVendorPath, 100);
    }
    link.Scan();
    // The scan runs the same five-attempt query, 5550 ms, and the interface is still listed
    // although its version text stayed empty.
    EXPECT_EQ(clock.NowMs(), 5550);
    std::vector<DeviceEntry> entries;
    EXPECT_TRUE(link.ListDevices(entries));
}

} // namespace
} // namespace kx::test
