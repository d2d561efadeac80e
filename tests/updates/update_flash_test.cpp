// Firmware images and both bootloaders' flashing protocols against the simulated bootloaders.
#include "features/updates/firmware_flash.h"
#include "update_fixtures.h"

#include "device/device_link.h"
#include "device/manual_clock.h"
#include "sim/sim_transport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kx {
namespace {

QString WriteImage(const QTemporaryDir& dir, const QByteArray& bytes)
{
    // Every call writes the same firmware-1.bin in the folder, replacing the image from the
    // previous call.
    const QString path = dir.filePath(QStringLiteral("firmware-1.bin"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

TEST(FirmwareImage, SizesAndPadding)
{
    QTemporaryDir dir;
    struct Case
    {
        int size;
        std::optional<std::size_t> loaded;
    };
    // The cases expect a 10-byte image to be refused and sizes above 10 to be padded up to a
    // multiple of 4: 11 becomes 12 and 1001 becomes 1004. 819200 is the largest size accepted, and
    // one byte more is refused.
    const Case cases[] = {{10, std::nullopt}, {11, 12}, {1001, 1004}, {1004, 1004},
                          {819200, 819200},  {819201, std::nullopt}};
    for (const Case& c : cases) {
        const auto image = LoadFirmwareImage(WriteImage(dir, QByteArray(c.size, '\x5A')));
        ASSERT_EQ(image.has_value(), c.loaded.has_value()) << c.size;
        if (!image)
            continue;
        EXPECT_EQ(image->size(), *c.loaded) << c.size;
        // Every padding byte past the written size must be zero.
        for (std::size_t i = static_cast<std::size_t>(c.size); i < image->size(); ++i)
            EXPECT_EQ((*image)[i], 0) << c.size;
    }
    EXPECT_FALSE(LoadFirmwareImage(dir.filePath(QStringLiteral("missing.bin"))));
}

struct HidBootloaderFixture : ::testing::Test
{
    ManualClock clock;
    // SimTiming{0} and a manual clock let each flash run finish without waiting in real time.
    SimTransport transport{clock, SimTiming{0}};
    DeviceLink link{transport, clock};
    // The simulated bootloader is made with the same 0x6F36 that id carries as its second field,
    // which the wrong-identity case relies on.
    std::shared_ptr<SimBootloader> bootloader = transport.AddBootloader(SimBootloaderKind::Hid, 0x6F36);
    BootloaderId id{0x3F4C, 0x6F36};
    QTemporaryDir dir;

    // The bootloader is plugged in SetUp, so each test starts with it present on the transport.
    void SetUp() override { transport.PlugBootloader(bootloader); }
};

TEST_F(HidBootloaderFixture, WholeImageIsWrittenVerifiedAndEnded)
{
    const QByteArray bytes = test::MakeFirmwareImage(0x106, 1001);
    std::vector<int> progress;
    ASSERT_TRUE(FlashHid(link, id, WriteImage(dir, bytes), [&](int p) { progress.push_back(p); }));
    const SimFlashState state = bootloader->State();
    // 1001 bytes pad to 1004, which is 31 chunks of 32 bytes (992) plus one of 12, making 32.
    EXPECT_EQ(state.programmedChunks, 32); // 31 x 32 bytes and one of 12
    EXPECT_EQ(state.verifiedChunks, 32);
    EXPECT_EQ(state.highestByte, 1004u);
    EXPECT_TRUE(state.finished);
    EXPECT_EQ(state.failedCommands, 0);
    // The flash must hold the image followed by the 3 zero bytes of padding.
    QByteArray expected = bytes + QByteArray(3, '\0');
    const std::vector<std::uint8_t> flash = bootloader->Flash(1004);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(flash.data()), 1004), expected);
    // n = 1004 / 32 = 31: before chunk k 15 + 45k/31, then 60 + 35k/31.
    ASSERT_GE(progress.size(), 6u);
    EXPECT_EQ(std::vector<int>(progress.begin(), progress.begin() + 4), (std::vector<int>{5, 10, 15, 15}));
    // With k = 1 and integer division, 15 + 45/31 gives 16.
    EXPECT_EQ(progress[4], 15 + 45 / 31);
    EXPECT_EQ(std::vector<int>(progress.end() - 3, progress.end()), (std::vector<int>{95, 98, 100}));
}

TEST_F(HidBootloaderFixture, SmallImagePostsOnlyTheFixedSteps)
{
    std::vector<int> progress;
    ASSERT_TRUE(FlashHid(link, id, WriteImage(dir, QByteArray(20, 'a')), [&](int p) { progress.push_back(p); }));
    // Twenty bytes fill less than one 32-byte chunk, so no per-chunk step is posted and only the
    // fixed steps appear.
    EXPECT_EQ(progress, (std::vector<int>{5, 10, 15, 60, 95, 98, 100}));
}

TEST_F(HidBootloaderFixture, FailuresStopAndCloseTheBootloader)
{
    // Wrong identity: the bootloader refuses the erase.
    EXPECT_FALSE(FlashHid(link, BootloaderId{0x3F4C, 0x6F23}, WriteImage(dir, QByteArray(64, 'a')), {}));
    // An unreadable image ends before any traffic.
    std::vector<int> progress;
    EXPECT_FALSE(FlashHid(link, id, dir.filePath(QStringLiteral("none.bin")), [&](int p) { progress.push_back(p); }));
    // The test expects step 5 to be posted twice and nothing after it, with the bootloader left
    // unerased.
    EXPECT_EQ(progress, (std::vector<int>{5, 5}));
    EXPECT_FALSE(bootloader->State().erased);
    // The link drops in the middle of programming.
    bootloader->DropLinkAfterCommands(10);
    EXPECT_FALSE(FlashHid(link, id, WriteImage(dir, QByteArray(4096, 'b')), {}));
    // After the failure, the link holds no bootloader handle and the transport reports the
    // bootloader unplugged.
    EXPECT_EQ(link.BootloaderHandle(), nullptr);
    EXPECT_FALSE(transport.IsPlugged(bootloader));
}

TEST(Ch375Flash, WholeImageThroughTheCh375Bootloader)
{
    ManualClock clock;
    SimTransport transport{clock, SimTiming{0}};
    TransportCh375Port port(transport);
    QTemporaryDir dir;
    const QByteArray bytes = test::MakeFirmwareImage(0x106, 1000);
    const QString image = WriteImage(dir, bytes);
    EXPECT_FALSE(port.Present());
    // With nothing plugged, the run stops at Started, the phase before DeviceOpened, and sends
    // nothing.
    EXPECT_EQ(FlashCh375(port, image, {}, {}), Ch375Phase::Started); // no device: nothing sent

    std::shared_ptr<SimBootloader> bootloader = transport.AddBootloader(SimBootloaderKind::Ch375);
    transport.PlugBootloader(bootloader);
    std::vector<int> progress;
    std::vector<Ch375Phase> phases;
    EXPECT_EQ(FlashCh375(port, image, [&](int p) { progress.push_back(p); },
                         [&](Ch375Phase p) { phases.push_back(p); }),
              Ch375Phase::Done);
    EXPECT_EQ(progress, (std::vector<int>{5, 10, 80, 90, 95, 100}));
    EXPECT_EQ(phases, (std::vector<Ch375Phase>{Ch375Phase::Started, Ch375Phase::DeviceOpened, Ch375Phase::Erased,
                                               Ch375Phase::Programmed, Ch375Phase::Done}));
    const SimFlashState state = bootloader->State();
    // 1000 bytes in 60-byte chunks makes 16 x 60 = 960 plus one of 40, for 17 chunks.
    EXPECT_EQ(state.programmedChunks, 17); // 16 x 60 bytes and one of 40
    EXPECT_TRUE(state.ended);
    const std::vector<std::uint8_t> flash = bootloader->Flash(1000);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(flash.data()), 1000), bytes);

    // The link drops while programming: the phase says where it stopped.
    bootloader->DropLinkAfterCommands(5);
    // The same image against a link that drops after 5 commands must stop in the ProgramFailed
    // phase.
    EXPECT_EQ(FlashCh375(port, image, {}, {}), Ch375Phase::ProgramFailed);
}

} // namespace
} // namespace kx
