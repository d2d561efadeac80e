// Simulated bootloaders: the restart command takes a keyboard into its HID bootloader, which
// answers the flashing commands and brings the keyboard back; the CH375 one is found and
// opened the way the program finds it.
#include "sim_host.h"

#include <cstring>
#include <gtest/gtest.h>

namespace kx::test {
namespace {

using Buffer = std::vector<std::uint8_t>;

// Byte 0 stays 0, the code sits at 1 and the length at 2. The offset goes little-endian into 3..6,
// e.g. 0x60 becomes 60 00 00 00, and the data starts at byte 7.
Buffer HidCommand(std::uint8_t code, std::uint8_t length, std::uint32_t offset = 0, const Buffer& data = {})
{
    Buffer buffer(1024, 0);
    buffer[1] = code;
    buffer[2] = length;
    for (int i = 0; i < 4; ++i)
        buffer[3 + i] = static_cast<std::uint8_t>(offset >> (8 * i));
    std::copy(data.begin(), data.end(), buffer.begin() + 7);
    return buffer;
}

// Same layout as HidCommand, with the vendor id at bytes 3..4 and the product id at 5..6, low byte
// first.
Buffer HidErase(std::uint16_t vendorId, std::uint16_t productId)
{
    Buffer buffer(1024, 0);
    buffer[1] = 0x81;
    buffer[2] = 0x07;
    buffer[3] = vendorId & 0xFF;
    buffer[4] = vendorId >> 8;
    buffer[5] = productId & 0xFF;
    buffer[6] = productId >> 8;
    return buffer;
}

// Write, then one read of up to 1024 bytes; true when the first two reply bytes are 0.
bool Transfer(HidHandle& handle, const Buffer& command)
{
    // A failed or empty write returns false at once, without waiting for a reply.
    if (handle.Write(command.data(), command.size()) <= 0)
        return false;
    // Prefilled with 0xEE, so bytes that the reply does not set cannot pass for the 0 that means
    // success.
    Buffer reply(1024, 0xEE);
    return handle.ReadTimeout(reply.data(), reply.size(), 100) > 0 && reply[0] == 0 && reply[1] == 0;
}

void Restart(SimHost& host)
{
    std::unique_ptr<HidHandle> command =
        host.transport.Open(host.transport.InterfacePath(host.keyboard, 3)).handle;
    ASSERT_TRUE(command);
    Buffer restart(1024, 0);
    restart[1] = 0x5F;
    restart[2] = 0x06;
    restart[5] = 0x01;
    restart[9] = 0x51;
    EXPECT_EQ(command->Write(restart.data(), restart.size()), 1024);
}

TEST(SimBootloader, RestartCommandSwapsTheKeyboardForItsBootloader)
{
    struct Case
    {
        int modelId;
        std::uint16_t bootloader; // 0: the model has none and stays
    };
    // Each model's bootloader product id; model 103 has none, so the restart leaves it plugged.
    for (const Case& c : {Case{101, 0x6F36}, Case{102, 0x6F23}, Case{103, 0}}) {
        SimHost host(c.modelId);
        Restart(host);
        const std::vector<HidInterfaceInfo> found = host.transport.Enumerate();
        if (c.bootloader == 0) {
            EXPECT_TRUE(host.transport.IsPlugged(host.keyboard));
            continue;
        }
        EXPECT_FALSE(host.transport.IsPlugged(host.keyboard)) << c.modelId;
        // After the restart the bootloader is the only device the transport lists.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].vendorId, 0x3F4C);
        EXPECT_EQ(found[0].productId, c.bootloader);
        EXPECT_EQ(found[0].usagePage, 0xFF00);
        EXPECT_EQ(found[0].usage, 0x01);
    }
}

TEST(SimBootloader, FlashesAnImageAndBringsTheKeyboardBack)
{
    SimHost host(101);
    // Table 0x0B is written here and 0x0A read back after the flash, the WriteColours and
    // ReadColours codes of the frame protocol.
    host.WriteTable(0x0B, Buffer(384, 0x24));
    Restart(host);
    std::shared_ptr<SimBootloader> bootloader = host.transport.BootloaderOf(host.keyboard);
    ASSERT_TRUE(bootloader);
    std::unique_ptr<HidHandle> handle = host.transport.Open(host.transport.BootloaderPath(bootloader)).handle;
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->OutputReportLength(), 1024);

    Buffer image(100);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i + 1);
    // 0x6F23 is model 102's bootloader id, so model 101's bootloader (0x6F36) refuses the erase.
    EXPECT_FALSE(Transfer(*handle, HidErase(0x3F4C, 0x6F23))) << "erase carries the wrong identity";
    EXPECT_FALSE(Transfer(*handle, HidCommand(0x80, 32, 0, image))) << "nothing programmed before the erase";
    ASSERT_TRUE(Transfer(*handle, HidErase(0x3F4C, 0x6F36)));
    // The 100-byte image goes out in chunks of 32, 32, 32 and 4 at offsets 0, 32, 64 and 96. Each
    // chunk is programmed with 0x80, then verified with 0x82.
    for (std::uint32_t offset = 0; offset < image.size(); offset += 32) {
        const std::uint8_t length =
            static_cast<std::uint8_t>(std::min<std::size_t>(32, image.size() - offset));
        const Buffer chunk(image.begin() + offset, image.begin() + offset + length);
        ASSERT_TRUE(Transfer(*handle, HidCommand(0x80, length, offset, chunk)));
        ASSERT_TRUE(Transfer(*handle, HidCommand(0x82, length, offset, chunk)));
    }
    EXPECT_FALSE(Transfer(*handle, HidCommand(0x82, 4, 0, {9, 9, 9, 9}))) << "verify sees a difference";
    EXPECT_FALSE(Transfer(*handle, HidCommand(0x80, 33, 0, image))) << "chunks hold at most 32 bytes";
    EXPECT_FALSE(Transfer(*handle, HidCommand(0x80, 32, 819190, image))) << "nothing past the flash";
    // Reads back the first 100 bytes of flash.
    EXPECT_EQ(bootloader->Flash(100), image);

    // After 0x83 and then 0x84, the bootloader is gone and the keyboard is plugged again.
    ASSERT_TRUE(Transfer(*handle, HidCommand(0x83, 1)));
    ASSERT_TRUE(Transfer(*handle, HidCommand(0x84, 1)));
    EXPECT_FALSE(host.transport.IsPlugged(bootloader));
    EXPECT_TRUE(host.transport.IsPlugged(host.keyboard)) << "restarted into the new firmware";
    // The old handle belonged to the keyboard before the restart, so a new handle on interface 1
    // is opened for the read.
    host.handle = host.transport.Open(host.transport.InterfacePath(host.keyboard, 1)).handle;
    EXPECT_EQ(host.ReadTable(0x0A, 384), Buffer(384, 0x24)) << "settings survive a flash";
}

TEST(SimBootloader, Ch375IsListedByTheWchClassAndTakesExactCommands)
{
    ManualClock clock;
    SimTransport transport(clock);
    auto ch375 = transport.AddBootloader(SimBootloaderKind::Ch375);
    // Nothing is listed before the bootloader is plugged, which shows that listing follows
    // plugging.
    EXPECT_TRUE(transport.EnumerateWchDevices().empty());
    transport.PlugBootloader(ch375);
    const std::vector<HidInterfaceInfo> found = transport.EnumerateWchDevices();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].vendorId, 0x4348);
    EXPECT_EQ(found[0].productId, 0x55E0);
    EXPECT_TRUE(transport.Enumerate().empty()) << "not a HID interface";
    // Only OpenFixedSize opens this device; plain Open fails on it.
    EXPECT_FALSE(transport.Open(found[0].path).handle);
    std::unique_ptr<HidHandle> handle = transport.OpenFixedSize(found[0].path).handle;
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->InputReportLength(), 65);

    // Frames here have no leading report byte: the code sits at byte 0 and the reply is two bytes.
    auto send = [&](const Buffer& command) {
        handle->Write(command.data(), command.size());
        std::uint8_t reply[2] = {0xEE, 0xEE};
        return handle->ReadTimeout(reply, sizeof reply, 100) == 2 && reply[0] == 0 && reply[1] == 0;
    };
    EXPECT_TRUE(send({0x81, 0x02, 0x00, 0x00}));
    EXPECT_TRUE(send({0x80, 3, 0x10, 0x00, 7, 8, 9}));
    EXPECT_TRUE(send({0x82, 3, 0x10, 0x00, 7, 8, 9}));
    // The length byte says 3, but only two data bytes follow.
    EXPECT_FALSE(send({0x80, 3, 0x10, 0x00, 7, 8})) << "length must match the chunk exactly";
    const Buffer end = {0x83, 0x02, 0x00, 0x00};
    EXPECT_EQ(handle->Write(end.data(), end.size()), 4);
    std::uint8_t reply[2];
    EXPECT_EQ(handle->ReadTimeout(reply, sizeof reply, 100), 0) << "the end command has no answer";
    EXPECT_TRUE(ch375->State().ended);
    // Offset bytes 0x10 0x00 mean 16, so the first 16 bytes read as 0xFF and 7, 8, 9 sit at
    // 16..18, which makes 0x13 bytes in all.
    EXPECT_EQ(ch375->Flash(0x13), (Buffer{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 7, 8, 9}));
}

TEST(SimBootloader, UnpluggedBootloaderFailsItsHandle)
{
    ManualClock clock;
    SimTransport transport(clock);
    auto bootloader = transport.AddBootloader(SimBootloaderKind::Hid, 0x6F36);
    transport.PlugBootloader(bootloader);
    std::unique_ptr<HidHandle> handle = transport.Open(transport.BootloaderPath(bootloader)).handle;
    ASSERT_TRUE(handle);
    transport.UnplugBootloader(bootloader);
    const Buffer erase = HidErase(0x3F4C, 0x6F36);
    // An unplugged bootloader makes Write return -1 instead of a byte count.
    EXPECT_EQ(handle->Write(erase.data(), erase.size()), -1);
}

} // namespace
} // namespace kx::test
