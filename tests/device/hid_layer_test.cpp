// The Linux HID layer: report lengths from report descriptors, interface names from udev
// data, the polling hot-plug source, and hidapi's open failures.
#include "device/hidapi_transport.h"
#include "device/interface_name.h"
#include "device/report_descriptor.h"
#include "device/rescan_hotplug_source.h"
#include "device/udev_hotplug_source.h"
#include "frame_fixture.h"

namespace kx::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each descriptor goes through ParseReportLengths, and the lengths are compared only when the
// parse is expected to succeed. Each expected length is one more than the case's own byte count
// for that kind: the vendor case's 64 bytes each way give 65 and 65. A kind the descriptor never
// declares stays 0.
TEST(ReportDescriptor, LongestReportOfEachKindPlusTheReportId)
{
    struct Case
    {
        const char* name;
        Bytes descriptor;
        bool ok;
        int input, output;
    };
    // In the numbered case the longer report alone sets the input length, not the two reports
    // added together. A descriptor cut off inside an item fails, and so does one that declares no
    // report at all.
    const Case cases[] = {
        {"vendor interface, 64 bytes each way",
         {0x06, 0x60, 0xFF, 0x09, 0x61, 0xA1, 0x01, 0x09, 0x62, 0x15, 0x00, 0x26,
          0xFF, 0x00, 0x75, 0x08, 0x95, 0x40, 0x81, 0x02, 0x09, 0x63, 0x15, 0x00,
          0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x40, 0x91, 0x02, 0xC0},
         true,
         65,
         65},
        {"boot keyboard",
         {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01,
          0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01, 0x95, 0x05, 0x75, 0x01,
          0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x91, 0x02, 0x95, 0x01, 0x75, 0x03, 0x91, 0x01, 0x95, 0x06,
          0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00, 0xC0},
         true,
         9,
         2},
        {"numbered reports: the longest counts",
         {0x85, 0x01, 0x75, 0x08, 0x95, 0x07, 0x81, 0x02, 0x85, 0x02, 0x75, 0x08, 0x95, 0x20, 0x81, 0x02},
         true,
         33,
         0},
        {"push and pop restore the count",
         {0x75, 0x08, 0x95, 0x10, 0xA4, 0x95, 0x02, 0xB4, 0x81, 0x02},
         true,
         17,
         0},
        {"long item skipped", {0xFE, 0x02, 0x00, 0xAA, 0xBB, 0x75, 0x08, 0x95, 0x04, 0x81, 0x02}, true, 5, 0},
        {"ends inside an item", {0x75, 0x08, 0x96, 0x40}, false, 0, 0},
        {"no reports", {0x05, 0x01, 0x09, 0x06}, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Tags every failed expectation with the case name, so a mismatch inside the loop says
        // which descriptor caused it.
        SCOPED_TRACE(c.name);
        ReportLengths lengths;
        // ParseReportLengths takes a pointer and a size rather than the vector, and fills lengths
        // as an out-parameter.
        EXPECT_EQ(ParseReportLengths(c.descriptor.data(), c.descriptor.size(), lengths), c.ok);
        if (c.ok) {
            EXPECT_EQ(lengths.input, c.input);
            EXPECT_EQ(lengths.output, c.output);
        }
    }
}

// Expected names take the Windows-style interface form that the model patterns are written
// against. Vendor and product ids come out uppercase (the second path's 3f4c becomes 3F4C). The
// USB interface number after the last "1." becomes MI_xx, and a virtual uhid device with no USB
// interface gets no MI part. The hidraw node name ends the string, and a path with no HID id gives
// an empty name.
TEST(InterfaceName, BuiltFromDevicePathsSoTheModelPatternsMatch)
{
    struct Case
    {
        const char* devPath;
        const char* expected;
    };
    const Case cases[] = {
        {"/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.1/0003:3F4C:6E70.0005/hidraw/hidraw3",
         "\\\\?\\HID#VID_3F4C&PID_6E70&MI_01#hidraw3"},
        {"/devices/pci0000:00/0000:00:14.0/usb3/3-1/3-1.4/3-1.4:1.0/0003:3f4c:6e20.000A/hidraw/hidraw0",
         "\\\\?\\HID#VID_3F4C&PID_6E20&MI_00#hidraw0"},
        {"/devices/virtual/misc/uhid/0003:3F4C:6E71.0001/hidraw/hidraw7",
         "\\\\?\\HID#VID_3F4C&PID_6E71#hidraw7"},
        {"/devices/virtual/misc/tty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.devPath);
        EXPECT_EQ(InterfaceNameFromDevPath(QString::fromLatin1(c.devPath)), QString::fromLatin1(c.expected));
    }

    // ParseHidId reads the second and third colon fields as hex, so 00003F4C gives 0x3F4C. Input
    // with too few fields, or a field that is not hex, makes it return false. The out-values are
    // not checked after a failure.
    std::uint16_t vendor = 0, product = 0;
    EXPECT_TRUE(ParseHidId(QStringLiteral("0003:00003F4C:00006E70"), vendor, product));
    EXPECT_EQ(vendor, 0x3F4C);
    EXPECT_EQ(product, 0x6E70);
    EXPECT_FALSE(ParseHidId(QStringLiteral("0003:00003F4C"), vendor, product));
    EXPECT_FALSE(ParseHidId(QStringLiteral("0003:xyz:00006E70"), vendor, product));
}

// Gives the rescan test the fixture's transport, whose interfaces can be added and removed between
// polls.
class RescanTest : public FrameFixture
{
};

// Each Poll compares the transport's interfaces with those seen last time. Anything already there
// when Start ran raises no event. A poll that finds one interface gone and another new reports the
// removal first, then the arrival.
TEST_F(RescanTest, ReportsWhatCameAndWentSinceTheLastLook)
{
    transport.AddInterface(KeyboardInterface("/dev/hidraw1"));
    RescanHotplugSource source(transport);
    std::vector<HotplugEvent> events;
    source.Start([&](const HotplugEvent& e) { events.push_back(e); });
    source.Poll();
    EXPECT_TRUE(events.empty()); // present at start: found by the start-up scan

    // The expected arrival name below shows the effect of these arguments: PID_6E71 and MI_01.
    transport.AddInterface(KeyboardInterface("/dev/hidraw4", 0x6E71, 1));
    transport.RemoveInterface("/dev/hidraw1");
    source.Poll();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].change, DeviceChange::RemovalComplete);
    EXPECT_EQ(events[0].interfaceName, QStringLiteral("\\\\?\\HID#VID_3F4C&PID_6E70&MI_01#hidraw1"));
    EXPECT_EQ(events[1].change, DeviceChange::Arrival);
    EXPECT_EQ(events[1].interfaceName, QStringLiteral("\\\\?\\HID#VID_3F4C&PID_6E71&MI_01#hidraw4"));
    // Only the arrival carries a device path worth checking; the removal is identified by its
    // interface name alone.
    EXPECT_EQ(events[1].path, "/dev/hidraw4");
    source.Stop();
}

// A missing node must come back as NotFound rather than a generic failure, and enumeration finds
// nothing in the test environment.
TEST(HidapiTransport, OpenFailuresSayWhy)
{
    HidapiTransport transport;
    EXPECT_EQ(transport.Open("/dev/kelvaronix-no-such-node").error, HidOpenError::NotFound);
    EXPECT_TRUE(transport.EnumerateWchDevices().empty());
}

// Start returns false when no netlink monitor can be opened, and then the test is skipped. After
// Stop, a second Start must succeed again.
TEST(UdevHotplugSource, WatchesHidrawOrSaysItCannot)
{
    UdevHotplugSource source;
    if (!source.Start([](const HotplugEvent&) {})) {
        GTEST_SKIP() << "no netlink monitor in this environment";
    }
    source.Stop();
    EXPECT_TRUE(source.Start([](const HotplugEvent&) {})); // may be started again
}

} // namespace
} // namespace kx::test
