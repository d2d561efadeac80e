// DeviceLink: which interfaces the scan keeps, the current keyboard, the list and lookup
// operations, and the raw bootloader operations.
#include "frame_fixture.h"

#include <array>

namespace kx::test {
namespace {

class DeviceLinkTest : public FrameFixture
{
protected:
    // Registers three models on one vendor id, told apart only by product id, with an empty name
    // so that any product string matches.
    void AddFilters()
    {
        link.AddModelFilter(0x3F4C, 0x6E70, QString(), 101, 0);
        link.AddModelFilter(0x3F4C, 0x6E20, QString(), 102, 0);
        link.AddModelFilter(0x3F4C, 0x6E71, QString(), 103, 0);
    }
    // Lists and lookups in these tests run after the scan with the link marked open, and CloseAll
    // clears that mark again.
    void ScanOpen()
    {
        link.Scan();
        link.SetOpen(true);
    }
};

// Of the seven interfaces, only the two vendor interfaces that open with 65-byte reports both ways
// survive. A refused open, 8-byte reports, a 64-byte report in either direction and a foreign
// vendor id each drop out.
TEST_F(DeviceLinkTest, ScanKeepsOnlyOpenableFullSizeInterfacesOfKnownModels)
{
    AddFilters();
    HidInterfaceInfo boot = KeyboardInterface("/dev/hidraw0", 0x6E70, 0);
    HidInterfaceInfo first = KeyboardInterface("/dev/hidraw1");
    HidInterfaceInfo second = KeyboardInterface("/dev/hidraw2"); // the vendor interface found twice
    HidInterfaceInfo consumer = KeyboardInterface("/dev/hidraw3", 0x6E70, 2);
    HidInterfaceInfo mouse = KeyboardInterface("/dev/hidraw4", 0x1234, 0);
    mouse.vendorId = 0x046D;
    transport.AddInterface(boot, 65, 65, HidOpenError::Other); // refused by the system
    transport.AddInterface(first);
    transport.AddInterface(second);
    transport.AddInterface(consumer, 8, 8); // opens, but its reports are short
    HidInterfaceInfo shortOut = KeyboardInterface("/dev/hidraw5", 0x6E70, 3);
    HidInterfaceInfo shortIn = KeyboardInterface("/dev/hidraw6", 0x6E70, 4);
    transport.AddInterface(shortOut, 65, 64);
    transport.AddInterface(shortIn, 64, 65);
    transport.AddInterface(mouse);
    // Version queries are scripted only for the two interfaces the scan keeps, one each.
    ExpectVersionQuery("/dev/hidraw1", "A,Jan  1 2025,B");
    ExpectVersionQuery("/dev/hidraw2", "A,Jan  1 2025,B");
    ScanOpen();

    std::vector<DeviceEntry> entries;
    ASSERT_TRUE(link.ListDevices(entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, "/dev/hidraw1");
    // Entry indices follow scan order from 0.
    EXPECT_EQ(entries[0].index, 0);
    EXPECT_EQ(entries[1].path, "/dev/hidraw2");
    EXPECT_EQ(entries[1].index, 1);
    EXPECT_EQ(entries[0].modelId, 101);
    EXPECT_EQ(entries[0].releaseNumber, 0x0105);
    EXPECT_EQ(entries[0].productName, QStringLiteral("KELVARONIX-VX20-ULTRA"));
    EXPECT_EQ(entries[0].available, 1);
    EXPECT_EQ(transport.OpenHandles(), 2); // the short interface was closed again
    EXPECT_FALSE(link.LastScanAccessDenied());

    // Choosing model 101 makes the first entry of that model current, with its handle and release
    // number.
    link.SetCurrentModel(101);
    EXPECT_EQ(link.CurrentHandle(), entries[0].handle);
    EXPECT_EQ(link.CurrentReleaseNumber(), 0x0105);
}

TEST_F(DeviceLinkTest, ListDevicesFiltersByCurrentModelAndFailsOnlyWhenEmpty)
{
    AddFilters();
    std::vector<DeviceEntry> entries;
    EXPECT_FALSE(link.ListDevices(entries));

    transport.AddInterface(KeyboardInterface("/dev/hidraw1", 0x6E70));
    transport.AddInterface(KeyboardInterface("/dev/hidraw5", 0x6E71));
    ExpectVersionQuery("/dev/hidraw1", "v");
    ExpectVersionQuery("/dev/hidraw5", "v");
    ScanOpen();

    struct Case
    {
        int currentModel;
        std::size_t count;
        int connectionKind;
    };
    // Model 0 lists every entry with no connection kind (-1). Models 101 and 103 each list their
    // one keyboard with the filter's kind 0. Model 102 has no keyboard, so its list is empty, yet
    // ListDevices still succeeds because the scan found devices.
    for (const Case& c : {Case{0, 2, -1}, Case{101, 1, 0}, Case{103, 1, 0}, Case{102, 0, -1}}) {
        SCOPED_TRACE(c.currentModel);
        link.SetCurrentModel(c.currentModel);
        EXPECT_TRUE(link.ListDevices(entries));
        EXPECT_EQ(entries.size(), c.count);
        EXPECT_EQ(link.CurrentConnectionKind(), c.connectionKind);
    }
}

TEST_F(DeviceLinkTest, FindDeviceMatchesTheNameExactlyOrNotAtAll)
{
    AddFilters();
    transport.AddInterface(KeyboardInterface("/dev/hidraw1"));
    ExpectVersionQuery("/dev/hidraw1", "v");
    ScanOpen();
    struct Case
    {
        int vendorId, productId;
        const char* name;
        int kind;
        int expected;
    };
    // A found device gives 1 and anything else gives -1. An empty name matches any product string,
    // a given name must match exactly including case, and the kind and product id must match a
    // filter and a scanned interface.
    const Case cases[] = {
        {0x3F4C, 0x6E70, "", 0, 1},
        {0x3F4C, 0x6E70, "KELVARONIX-VX20-ULTRA", 0, 1},
        {0x3F4C, 0x6E70, "kelvaronix-vx20-ultra", 0, -1},
        {0x3F4C, 0x6E70, "", 1, -1},
        {0x3F4C, 0x6E20, "", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(link.FindDevice(c.vendorId, c.productId, QString::fromLatin1(c.name), c.kind), c.expected);
    }
}

TEST_F(DeviceLinkTest, ProductNameFilterSkipsOtherProductStrings)
{
    // A non-empty name that differs from the product string excludes the interface before it is
    // opened, so no version query is scripted and OpenedPaths stays empty.
    link.AddModelFilter(0x3F4C, 0x6E70, QStringLiteral("OTHER"), 101, 0);
    transport.AddInterface(KeyboardInterface("/dev/hidraw1"));
    ScanOpen();
    std::vector<DeviceEntry> entries;
    EXPECT_FALSE(link.ListDevices(entries));
    EXPECT_TRUE(transport.OpenedPaths().empty());
}

TEST_F(DeviceLinkTest, CloseAllFreesEveryHandleAndForgetsTheCurrentOne)
{
    ConnectKeyboard();
    ASSERT_NE(link.CurrentHandle(), nullptr);
    EXPECT_EQ(transport.OpenHandles(), 1);
    // CloseAll drops the cached handle and release number as well as the open handles, so
    // ListDevices has nothing left to list.
    link.CloseAll();
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(transport.OpenHandles(), 0);
    EXPECT_EQ(link.CachedCurrentHandle(), nullptr);
    EXPECT_EQ(link.CurrentReleaseNumber(), 0);
    std::vector<DeviceEntry> entries;
    EXPECT_FALSE(link.ListDevices(entries));
}

TEST_F(DeviceLinkTest, ScanReportsAKeyboardTheUserMayNotOpen)
{
    AddFilters();
    // The only matching keyboard refuses with AccessDenied, and LastScanAccessDenied reports
    // exactly that case.
    transport.AddInterface(KeyboardInterface("/dev/hidraw1"), 65, 65, HidOpenError::AccessDenied);
    ScanOpen();
    EXPECT_TRUE(link.LastScanAccessDenied());

    // Once an accessible keyboard is there, nothing needs explaining.
    transport.AddInterface(KeyboardInterface("/dev/hidraw2"));
    ExpectVersionQuery("/dev/hidraw2", "v");
    // The new scan meets the refused interface again, yet the flag stays false because hidraw2
    // opens.
    link.CloseAll();
    ScanOpen();
    EXPECT_FALSE(link.LastScanAccessDenied());
}

// hidraw7 has usage 2 and is passed over without being opened, and hidraw8 has the right usage but
// refuses. hidraw9 is the first that opens, and its ids come back through the two out-parameters.
TEST_F(DeviceLinkTest, FindHidBootloaderTakesTheFirstOpenableBootloaderInterface)
{
    HidInterfaceInfo wrongUsage = KeyboardInterface("/dev/hidraw7", 0x6F36, 0);
    wrongUsage.usagePage = 0xFF00;
    wrongUsage.usage = 2;
    HidInterfaceInfo refused = wrongUsage;
    refused.path = "/dev/hidraw8";
    refused.usage = 1;
    HidInterfaceInfo good = refused;
    good.path = "/dev/hidraw9";
    good.productId = 0x6F23;
    transport.AddInterface(wrongUsage);
    transport.AddInterface(refused, 65, 65, HidOpenError::AccessDenied);
    transport.AddInterface(good);

    std::uint16_t vendor = 0, product = 0;
    auto handle = link.FindHidBootloader(vendor, product);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(vendor, 0x3F4C);
    EXPECT_EQ(product, 0x6F23);
    EXPECT_EQ(transport.OpenedPaths(), (std::vector<std::string>{"/dev/hidraw9"}));

    // hidraw8 keeps product 0x6F36 with usage 1, so this lookup reaches only the refusing
    // interface and returns null.
    EXPECT_EQ(link.OpenByUsage(0x3F4C, 0x6F36, 0xFF00, 1), nullptr);
    EXPECT_NE(link.OpenByUsage(0x3F4C, 0x6F23, 0xFF00, 1), nullptr);
}

TEST_F(DeviceLinkTest, BootloaderTransferWritesTwiceAtMostAndRefusesShortBuffers)
{
    HidInterfaceInfo wch;
    wch.path = "wch0";
    wch.vendorId = 0x4348;
    wch.productId = 0x55E0;
    transport.AddWchDevice(wch);
    link.SetBootloaderHandle(link.FindWchDevice());
    ASSERT_NE(link.BootloaderHandle(), nullptr);

    std::vector<std::uint8_t> buffer(1024, 0x11);
    std::vector<std::uint8_t> written(1024, 0x11);
    std::vector<std::uint8_t> answer(64, 0x22);
    // The first write returns 0 and is followed, after a 2 ms sleep, by a second write. The
    // 64-byte answer then overwrites the start of the 1024-byte buffer.
    transport.ExpectWrite("wch0", written, 0);
    transport.ExpectWrite("wch0", written);
    transport.Reply("wch0", answer, 100);
    EXPECT_TRUE(link.BootloaderTransfer(buffer));
    EXPECT_EQ(buffer[0], 0x22);
    EXPECT_EQ(clock.Sleeps(), (std::vector<int>{2}));

    // Two failing writes end the transfer with false, and no third write is scripted.
    transport.ExpectWrite("wch0", written, -1);
    transport.ExpectWrite("wch0", written, -1);
    std::vector<std::uint8_t> again(1024, 0x11);
    EXPECT_FALSE(link.BootloaderTransfer(again));

    // A 64-byte buffer is refused before anything is written, since no write is scripted for it.
    std::array<std::uint8_t, 64> tooShort{};
    EXPECT_FALSE(link.BootloaderTransfer(tooShort));

    // After CloseBootloader the handle is null, and even the full 1024-byte buffer is refused.
    link.CloseBootloader();
    EXPECT_EQ(link.BootloaderHandle(), nullptr);
    EXPECT_FALSE(link.BootloaderTransfer(buffer));
}

} // namespace
} // namespace kx::test
