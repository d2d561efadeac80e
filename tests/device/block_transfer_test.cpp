// Whole tables on the wire: the begin/end bracket, 56-byte chunks with their offsets and the
// length of the last chunk, and where read data land.
#include "device/block_transfer.h"
#include "frame_fixture.h"

#include <numeric>

namespace kx::test {
namespace {

// Sums bytes 5 through last inclusive and keeps the low 8 bits; the test stores this in byte 4 of
// each expected chunk.
std::uint8_t ChecksumOf(const std::vector<std::uint8_t>& report, std::size_t last)
{
    unsigned sum = 0;
    for (std::size_t i = 5; i <= last; ++i) {
        sum += report[i];
    }
    return static_cast<std::uint8_t>(sum);
}

// Every test here starts from a connected keyboard.
class BlockTransferTest : public FrameFixture
{
protected:
    void SetUp() override { ConnectKeyboard(); }
};

TEST_F(BlockTransferTest, WritesATableInFullChunksAndARemainderInsideOneBracket)
{
    struct Case
    {
        std::size_t tableSize;
        std::uint16_t baseOffset;
        std::size_t chunks;
        std::uint8_t lastLength;
    };
    // With 56-byte chunks, 1024 is 18 full chunks (1008 bytes) plus 16, so 19 chunks; 384 is 6
    // chunks plus 48; 112 at base 0x0400 is exactly 2 full chunks at offsets 0x0400 and 0x0438.
    for (const Case& c : {Case{1024, 0, 19, 16}, Case{384, 0, 7, 48}, Case{112, 0x0400, 2, 56}}) {
        SCOPED_TRACE(c.tableSize);
        std::vector<std::uint8_t> table(c.tableSize);
        // Values counting up from 1 make misplaced chunk data show up as a mismatch.
        std::iota(table.begin(), table.end(), std::uint8_t{1});

        // The begin frame, then each chunk, then the end frame, each acknowledged, are queued in
        // the order the transport must see them.
        ExpectExchange(HostReport(0x01), Ack(0x01));
        for (std::size_t i = 0; i < c.chunks; ++i) {
            const std::size_t start = i * 56;
            const std::size_t length = std::min<std::size_t>(56, c.tableSize - start);
            // The offset goes low byte first into bytes 6 and 7: 0x0400 + 56 = 0x0438 gives 0x38
            // and 0x04.
            const unsigned offset = c.baseOffset + start;
            std::vector<std::uint8_t> report = HostReport(0xA1, {{5, std::uint8_t(length)},
                                                                 {6, std::uint8_t(offset & 0xFF)},
                                                                 {7, std::uint8_t(offset >> 8)}});
            // Write payloads start at index 9, leaving byte 8 zero.
            std::copy_n(table.begin() + start, length, report.begin() + 9);
            report[4] = ChecksumOf(report, 64);
            ExpectExchange(report, Ack(0xA1));
        }
        ExpectExchange(HostReport(0x02), Ack(0x02));
        EXPECT_TRUE(WriteTable(link, 0xA1, table, c.baseOffset));
        EXPECT_EQ(transport.Writes().back().bytes[5 + 0], 0); // the end frame
        EXPECT_TRUE(transport.Verify()) << transport.Report();
    }
}

TEST_F(BlockTransferTest, ReadsChunkDataFromReplyIndexEight)
{
    std::vector<std::uint8_t> table(120, 0);
    ExpectExchange(HostReport(0x01), Ack(0x01));
    const std::uint8_t lengths[] = {56, 56, 8};
    for (std::size_t i = 0; i < 3; ++i) {
        // The chunks start at 0, 56 and 112, and the last carries 8 bytes, which fills the
        // 120-byte table.
        const std::uint8_t offset = std::uint8_t(56 * i);
        transport.ExpectWrite(
            kVendorPath, HostReport(0x0A, {{5, lengths[i]}, {6, offset}}, std::uint8_t(lengths[i] + offset)));
        std::vector<std::uint8_t> reply = Ack(0x0A, {lengths[i], offset, 0, 0});
        // Every reply fills bytes 8..63 with running values, so table[i] == i holds only if each
        // chunk lands at its offset and the unused tail of the 8-byte reply is ignored.
        for (std::size_t k = 8; k < 64; ++k) {
            reply[k] = std::uint8_t(i * 56 + (k - 8));
        }
        transport.Reply(kVendorPath, reply, 50);
    }
    ExpectExchange(HostReport(0x02), Ack(0x02));
    ASSERT_TRUE(ReadTable(link, 0x0A, table));
    for (std::size_t i = 0; i < table.size(); ++i) {
        ASSERT_EQ(table[i], std::uint8_t(i)) << i;
    }
}

TEST_F(BlockTransferTest, AFailedChunkIsReportedAndTheRestOfTheTableStillGoes)
{
    // A read chunk that is never answered: the next chunk is still read.
    std::vector<std::uint8_t> table(112, 0);
    ExpectExchange(HostReport(0x01), Ack(0x01));
    // The first chunk's request gets three silent turns and is never answered before the second
    // chunk's request is expected.
    transport.ExpectWrite(kVendorPath, HostReport(0xDE, {{5, 56}}, 56));
    for (int i = 0; i < 3; ++i) {
        transport.Silence(kVendorPath, 50);
    }
    transport.ExpectWrite(kVendorPath, HostReport(0xDE, {{5, 56}, {6, 56}}, 112));
    std::vector<std::uint8_t> reply = Ack(0xDE, {56, 56, 0, 0});
    std::fill(reply.begin() + 8, reply.end(), 0x33);
    transport.Reply(kVendorPath, reply, 50);
    ExpectExchange(HostReport(0x02), Ack(0x02));
    const TransferResult read = ReadTable(link, 0xDE, table);
    EXPECT_FALSE(read.Ok());
    // failedChunks holds zero-based chunk indices.
    EXPECT_EQ(read.failedChunks, std::vector<int>{0});
    EXPECT_TRUE(read.begun && read.ended);
    // The unanswered chunk leaves its part of the table untouched, still zero.
    EXPECT_EQ(std::vector<std::uint8_t>(table.begin(), table.begin() + 56), std::vector<std::uint8_t>(56, 0));
    EXPECT_EQ(std::vector<std::uint8_t>(table.begin() + 56, table.end()),
              std::vector<std::uint8_t>(56, 0x33));
    EXPECT_TRUE(transport.Verify()) << transport.Report();

    // A write chunk that cannot be written: the second chunk and the end frame still go.
    ExpectExchange(HostReport(0x01), Ack(0x01));
    // The first chunk's write is expected twice, and both fail before the second chunk is sent.
    transport.ExpectWrite(kVendorPath, HostReport(0x0B, {{5, 56}}, 56), -1);
    transport.ExpectWrite(kVendorPath, HostReport(0x0B, {{5, 56}}, 56), -1);
    ExpectExchange(HostReport(0x0B, {{5, 56}, {6, 56}}, 112), Ack(0x0B));
    ExpectExchange(HostReport(0x02), Ack(0x02));
    const TransferResult written = WriteTable(link, 0x0B, std::vector<std::uint8_t>(112, 0));
    EXPECT_EQ(written.failedChunks, std::vector<int>{0});
    EXPECT_FALSE(written.Ok());
    EXPECT_TRUE(transport.Verify()) << transport.Report();
}

// No begin or end frame is expected here: WriteTableChunks sends only chunks, and with AlwaysSent
// a table of whole chunks gets a zero-length frame at offset 112.
TEST_F(BlockTransferTest, TableOfWholeChunksEndsWithAnEmptyFrameWhenAsked)
{
    std::vector<std::uint8_t> table(112, 0);
    ExpectExchange(HostReport(0x0D, {{5, 56}}, 56), Ack(0x0D));
    ExpectExchange(HostReport(0x0D, {{5, 56}, {6, 56}}, 112), Ack(0x0D));
    ExpectExchange(HostReport(0x0D, {{5, 0}, {6, 112}}, 112), Ack(0x0D));
    EXPECT_TRUE(WriteTableChunks(link, 0x0D, table, 0, FinalChunk::AlwaysSent).Ok());
    EXPECT_TRUE(transport.Verify()) << transport.Report();

    // A partial last chunk is the end already: no extra frame.
    std::vector<std::uint8_t> partial(60, 0);
    ExpectExchange(HostReport(0x0D, {{5, 56}}, 56), Ack(0x0D));
    // 60 = 56 + 4, so the second chunk is partial.
    ExpectExchange(HostReport(0x0D, {{5, 4}, {6, 56}}, 60), Ack(0x0D));
    EXPECT_TRUE(WriteTableChunks(link, 0x0D, partial, 0, FinalChunk::AlwaysSent).Ok());
    EXPECT_TRUE(transport.Verify()) << transport.Report();
}

TEST(BlockChunks, ChunkCountAndAnnouncedLength)
{
    // ChunkCount rounds up by 56: 1024 gives 19, 560 divides into exactly 10, and an empty table
    // gives none.
    EXPECT_EQ(ChunkCount(1024), 19u);
    EXPECT_EQ(ChunkCount(560), 10u);
    EXPECT_EQ(ChunkCount(0), 0u);
    // Some tables announce fewer bytes than the chunk carries.
    std::vector<std::uint8_t> data(56, 0x5A);
    // 512 * 3 + 504 = 2040 = 0x07F8, so byte 6 is 0xF8 and byte 7 is 0x07.
    const Frame f = BuildWriteChunk(0x09, 8, 512 * 3 + 504, data);
    EXPECT_EQ(f[5], 8);
    EXPECT_EQ(f[6], (512 * 3 + 504) & 0xFF);
    EXPECT_EQ(f[7], (512 * 3 + 504) >> 8);
    EXPECT_EQ(f[8], 0);
    // Although byte 5 announces 8, all 56 data bytes are copied, filling indices 9 through 64.
    EXPECT_EQ(f[9], 0x5A);
    EXPECT_EQ(f[64], 0x5A);
}

} // namespace
} // namespace kx::test
