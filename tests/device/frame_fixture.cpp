// Shared set-up of the frame, block-transfer and version tests.
#include "frame_fixture.h"

namespace kx::test {

// Fills in what a scanned vendor interface of model 101 needs: vendor 0x3F4C, release 0x0105
// (shown as V1.05), usage page 0xFF60 with usage 0x61, and by default product 0x6E70 on interface
// 1.
HidInterfaceInfo KeyboardInterface(const std::string& path, std::uint16_t productId, int interfaceNumber)
{
    HidInterfaceInfo info;
    info.path = path;
    info.vendorId = 0x3F4C;
    info.productId = productId;
    info.releaseNumber = 0x0105;
    info.productString = QStringLiteral("KELVARONIX-VX20-ULTRA");
    info.usagePage = 0xFF60;
    info.usage = 0x61;
    info.interfaceNumber = interfaceNumber;
    return info;
}

std::vector<std::uint8_t> HostReport(std::uint8_t command,
                                     std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes,
                                     std::uint8_t checksum)
{
    std::vector<std::uint8_t> report(kFrameSize, 0);
    report[1] = 0x55;
    report[2] = command;
    report[4] = checksum;
    for (const auto& [index, value] : bytes) {
        // at() throws on an index past the frame, so a mistyped payload index fails the test
        // instead of writing out of bounds.
        report.at(index) = value;
    }
    return report;
}

std::vector<std::uint8_t> Ack(std::uint8_t command, std::vector<std::uint8_t> echo,
                              std::initializer_list<std::pair<std::size_t, std::uint8_t>> data)
{
    std::vector<std::uint8_t> reply(kReplySize, 0);
    reply[0] = 0xAA;
    reply[1] = command;
    // Host bytes 5..8 come back one place earlier, at reply bytes 4..7, and at most four echo
    // bytes are copied.
    for (std::size_t i = 0; i < echo.size() && i < 4; ++i) {
        reply[4 + i] = echo[i];
    }
    for (const auto& [index, value] : data) {
        reply.at(index) = value;
    }
    return reply;
}

std::vector<std::uint8_t> VersionReply(const std::string& text)
{
    std::vector<std::uint8_t> reply(kReplySize, 0);
    reply[0] = 0xAA;
    reply[1] = 0x03;
    // The length is stored little-endian: 300 characters give 0x2C at byte 4 and 0x01 at byte 5.
    reply[4] = static_cast<std::uint8_t>(text.size() & 0xFF);
    reply[5] = static_cast<std::uint8_t>(text.size() >> 8);
    // Text past the end of the reply is dropped, so at most 56 characters land at bytes 8..63.
    for (std::size_t i = 0; i < text.size() && 8 + i < reply.size(); ++i) {
        reply[8 + i] = static_cast<std::uint8_t>(text[i]);
    }
    return reply;
}

void FrameFixture::ExpectVersionQuery(const std::string& path, const std::string& text)
{
    // The query is command 0x03 with no payload and checksum 0, answered after 100 ms.
    transport.ExpectWrite(path, HostReport(0x03));
    transport.Reply(path, VersionReply(text), 100);
}

void FrameFixture::ConnectKeyboard()
{
    transport.AddInterface(KeyboardInterface(kVendorPath));
    link.AddModelFilter(0x3F4C, 0x6E70, QString(), 101, 0);
    ExpectVersionQuery(kVendorPath, "VX20,Dec 28 2024,r1");
    link.Scan();
    link.SetOpen(true);
    link.SetCurrentModel(101);
    // Verify checks that the scan consumed the scripted query. ClearSleeps then drops its 10 ms
    // pause so that tests count only their own sleeps.
    ASSERT_TRUE(transport.Verify()) << transport.Report();
    clock.ClearSleeps();
}

void FrameFixture::ExpectExchange(const std::vector<std::uint8_t>& report,
                                  const std::vector<std::uint8_t>& ack)
{
    transport.ExpectWrite(kVendorPath, report);
    transport.Reply(kVendorPath, ack, 30);
}

} // namespace kx::test
