// Discovery: the model table and selector, the refresh with "DeviceType" preferences, the
// view updates, and plug/unplug notifications with their pattern rules.
#include "device/device_discovery.h"
#include "device/device_state.h"
#include "device/task_queue.h"
#include "device_fakes.h"
#include "frame_fixture.h"

namespace kx::test {
namespace {

using Lines = std::vector<std::string>;

// Builds a vendor interface of the given product id whose product string replaces the default one.
HidInterfaceInfo ModelInterface(const std::string& path, std::uint16_t productId, const char* product)
{
    HidInterfaceInfo info = KeyboardInterface(path, productId);
    info.productString = QString::fromLatin1(product);
    return info;
}

// Copies the queued task codes so they compare with a plain vector<int>.
std::vector<int> Queued(const TaskQueue& tasks)
{
    const auto codes = tasks.Snapshot();
    return std::vector<int>(codes.begin(), codes.end());
}

class DiscoveryTest : public FrameFixture
{
protected:
    // discovery holds references to the other members, so it must stay declared last: members are
    // constructed in declaration order.
    DiscoveryTest() : discovery(link, deviceType, views, dispatcher, tasks, state) {}

    // Flushing runs what BuildModelTable posted, and Take then discards the view lines, so a test
    // sees only what follows.
    void Build(int storedDeviceType)
    {
        deviceType.value = storedDeviceType;
        discovery.BuildModelTable();
        dispatcher.Flush();
        views.Take();
    }
    // A keyboard whose vendor interface answers the scan's version query.
    void Plug(const std::string& path, std::uint16_t productId, const char* product)
    {
        transport.AddInterface(ModelInterface(path, productId, product));
    }
    // Scripts one version query per path, in the order given.
    void ExpectScanOf(const std::vector<std::string>& paths)
    {
        for (const std::string& path : paths) {
            ExpectVersionQuery(path, "K,Jan  1 2025,r");
        }
    }
    // Runs one refresh cycle: scan, update the views, flush posted work, then return the recorded
    // view lines.
    Lines Refresh()
    {
        discovery.RefreshDevices();
        discovery.UpdateDeviceViews();
        dispatcher.Flush();
        return views.Take();
    }

    // Records each view call as a text line, which Take returns and clears.
    RecordingViews views;
    QueuedDispatcher dispatcher;
    // value is the stored preference read by BuildModelTable, and writes collects each value
    // written back.
    FakeDeviceTypeStore deviceType;
    TaskQueue tasks;
    DeviceState state;
    DeviceDiscovery discovery;
};

TEST_F(DiscoveryTest, BuildModelTablePreselectsTheStoredModelOr101)
{
    struct Case
    {
        int stored;
        int selectedIndex;
    };
    // Stored 0 and 99 both fall back to model 101 at index 0. Models 101 to 103 select their own
    // rows, and 150 selects nothing (-1). The selector line carries the row count 3 and that
    // index.
    for (const Case& c : {Case{0, 0}, Case{99, 0}, Case{101, 0}, Case{102, 1}, Case{103, 2}, Case{150, -1}}) {
        SCOPED_TRACE(c.stored);
        deviceType.value = c.stored;
        discovery.BuildModelTable();
        dispatcher.Flush();
        EXPECT_EQ(discovery.SelectedIndex(), c.selectedIndex);
        EXPECT_EQ(views.Take(), Lines{"selector 3 " + std::to_string(c.selectedIndex)});
        EXPECT_EQ(link.ModelFilters().size(), 3u); // rebuilt, not appended
    }
    const auto rows = discovery.HotplugList();
    ASSERT_EQ(rows.size(), 3u);
    // Each hotplug row matches interface 01 of its product id.
    EXPECT_EQ(rows[0].interfacePattern, QStringLiteral("VID_3F4C&PID_6E70&MI_01"));
    EXPECT_EQ(rows[1].interfacePattern, QStringLiteral("VID_3F4C&PID_6E20&MI_01"));
    EXPECT_EQ(rows[2].interfacePattern, QStringLiteral("VID_3F4C&PID_6E71&MI_01"));
    EXPECT_TRUE(rows[0].displayName.isEmpty());
    EXPECT_EQ(discovery.SelectorList()[2].modelKey, QStringLiteral("vx28"));
}

TEST_F(DiscoveryTest, TwoKeyboardsFollowTheDeviceTypePreference)
{
    struct Case
    {
        const char* name;
        int stored;
        int expectedModel;
        const char* expectedName;
    };
    const Case cases[] = {
        {"preferred 102 is the second keyboard", 102, 102, "KELVARONIX-VX20-CORE"},
        {"preferred 103 is absent: the first keyboard", 103, 101, "KELVARONIX-VX20-ULTRA"},
        {"nothing stored: the first keyboard", 0, 101, "KELVARONIX-VX20-ULTRA"},
    };
    Plug("/dev/hidraw1", 0x6E70, "KELVARONIX-VX20-ULTRA");
    Plug("/dev/hidraw2", 0x6E20, "KELVARONIX-VX20-CORE");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the table with its preference and clears the recorded writes, so
        // deviceType.value afterwards shows what the refresh chose.
        Build(c.stored);
        deviceType.writes.clear();
        ExpectScanOf({"/dev/hidraw1", "/dev/hidraw2"});
        const Lines shown = Refresh();
        EXPECT_EQ(link.CurrentModel(), c.expectedModel);
        EXPECT_EQ(discovery.CurrentModel(), c.expectedModel);
        EXPECT_EQ(deviceType.value, c.expectedModel);
        EXPECT_NE(std::find(shown.begin(), shown.end(), std::string("name ") + c.expectedName), shown.end());
        EXPECT_TRUE(state.devicePresent);
        EXPECT_TRUE(state.keyboardConnected);
        // Connecting queues the single task code 5, and the status line comes last.
        EXPECT_EQ(Queued(tasks), std::vector<int>{5});
        EXPECT_EQ(shown.back(), "status 821");
        int code = 0;
        // Taking the queued task leaves the queue empty for the next case.
        tasks.TakeFront(code);
        // Both scripted version queries must be consumed before the next case scripts new ones.
        EXPECT_TRUE(transport.Verify()) << transport.Report();
    }
}

TEST_F(DiscoveryTest, OnlyKeyboardOfAnotherModelBecomesCurrentAndIsWrittenBack)
{
    Build(0); // nothing stored: 101 preselected
    Plug("/dev/hidraw2", 0x6E20, "KELVARONIX-VX20-CORE");
    ExpectScanOf({"/dev/hidraw2"});
    // With 101 preselected but only a 102 keyboard present, the selector moves to 102 and 102 is
    // written back twice.
    const Lines shown = Refresh();
    EXPECT_EQ(shown, (Lines{"select 102", "name KELVARONIX-VX20-CORE", "close tools",
                            "model KELVARONIX-VX20-CORE", "status 821"}));
    EXPECT_EQ(discovery.SelectedModelId(), 102);
    EXPECT_EQ(deviceType.writes, (std::vector<int>{102, 102}));
    EXPECT_NE(link.CurrentHandle(), nullptr);
}

TEST_F(DiscoveryTest, NoKeyboardShowsTheHomeView)
{
    Build(150); // names no model: nothing selected
    const Lines shown = Refresh();
    EXPECT_EQ(shown, (Lines{"close tools", "home", "status 820"}));
    EXPECT_FALSE(state.devicePresent);
    EXPECT_FALSE(state.keyboardConnected);
    EXPECT_EQ(state.connectionKind, -1);
    EXPECT_TRUE(tasks.IsEmpty());
    EXPECT_TRUE(deviceType.writes.empty()); // the stored value is kept
}

TEST_F(DiscoveryTest, KeyboardTheUserMayNotOpenIsExplained)
{
    Build(0);
    transport.AddInterface(ModelInterface("/dev/hidraw1", 0x6E70, "X"), 65, 65, HidOpenError::AccessDenied);
    // The refused keyboard leaves the home view, followed by an access-denied line.
    EXPECT_EQ(Refresh(), (Lines{"close tools", "home", "status 820", "access denied"}));

    // An arrival matching the refused keyboard only repeats the access-denied line and queues no
    // task.
    discovery.OnDeviceChange({DeviceChange::Arrival, "\\\\?\\HID#VID_3F4C&PID_6E70&MI_01#a", "/dev/hidraw1"});
    dispatcher.Flush();
    EXPECT_EQ(views.Take(), Lines{"access denied"});
    EXPECT_TRUE(tasks.IsEmpty());
}

TEST_F(DiscoveryTest, DeviceChangesFollowThePatternRules)
{
    Build(0);
    Plug("/dev/hidraw1", 0x6E70, "KELVARONIX-VX20-ULTRA");
    // hidraw3 has 64-byte reports, so the scan drops it and no version query is scripted for it.
    transport.AddInterface(ModelInterface("/dev/hidraw3", 0x6E71, "VX28"), 64, 64);
    ExpectScanOf({"/dev/hidraw1"});
    Refresh();
    int code = 0;
    tasks.TakeFront(code); // the full synchronisation

    struct Case
    {
        const char* name;
        DeviceChange change;
        const char* interfaceName;
        const char* path;
        std::vector<int> queued;
    };
    // An arrival queues 2 only for interface 01 of a known model that opens with full-size
    // reports, matched regardless of case. A completed removal queues 3 only for the model marked
    // connected, and the second removal finds it no longer marked.
    const Case cases[] = {
        {"arrival in lower case",
         DeviceChange::Arrival,
         "\\\\?\\hid#vid_3f4c&pid_6e70&mi_01#7&1a&0#{4d1e}",
         "/dev/hidraw1",
         {2}},
        {"arrival of the boot interface",
         DeviceChange::Arrival,
         "HID#VID_3F4C&PID_6E70&MI_00#7&1a",
         "/dev/hidraw1",
         {}},
        {"arrival with short reports",
         DeviceChange::Arrival,
         "HID#VID_3F4C&PID_6E71&MI_01#7&1c",
         "/dev/hidraw3",
         {}},
        {"arrival that cannot be opened",
         DeviceChange::Arrival,
         "HID#VID_3F4C&PID_6E20&MI_01#7&1b",
         "/dev/gone",
         {}},
        {"arrival of another device", DeviceChange::Arrival, "HID#VID_046D&PID_C077#7&2", "/dev/hidraw1", {}},
        {"removal of a model not marked connected",
         DeviceChange::RemovalComplete,
         "HID#VID_3F4C&PID_6E20&MI_01#7&1b",
         "",
         {}},
        {"removal of the connected model",
         DeviceChange::RemovalComplete,
         "HID#VID_3F4C&PID_6E70&MI_01#7&1a",
         "",
         {3}},
        {"second removal of the same model",
         DeviceChange::RemovalComplete,
         "HID#VID_3F4C&PID_6E70&MI_01#7&1a",
         "",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // OnDeviceChange returns 0 in every case, whether or not a task was queued.
        EXPECT_EQ(discovery.OnDeviceChange({c.change, QString::fromLatin1(c.interfaceName), c.path}), 0);
        EXPECT_EQ(Queued(tasks), c.queued);
        // Drains the queue so that each case compares only its own codes.
        while (tasks.TakeFront(code)) {
        }
    }
    EXPECT_EQ(transport.OpenHandles(), 1); // probe handles were closed again
}

TEST_F(DiscoveryTest, BootloaderArrivalIsReportedWithItsProduct)
{
    Build(0);
    HidInterfaceInfo bootloader = KeyboardInterface("/dev/hidraw9", 0x6F23, 0);
    bootloader.usagePage = 0xFF00;
    bootloader.usage = 1;
    transport.AddInterface(bootloader);
    // The old watch looked for a product no bootloader has.
    discovery.OnDeviceChange({DeviceChange::Arrival, "HID#VID_3F4C&PID_6F13#1", "/dev/hidraw9"});
    dispatcher.Flush();
    EXPECT_TRUE(views.Take().empty());
    // The lower-case 0x6F23 name still matches, and the bootloader is reported while its probe
    // handle is closed again.
    discovery.OnDeviceChange({DeviceChange::Arrival, "hid#vid_3f4c&pid_6f23#1", "/dev/hidraw9"});
    dispatcher.Flush();
    EXPECT_EQ(views.Take(), Lines{"bootloader 98 2"});
    EXPECT_EQ(transport.OpenHandles(), 0);
    EXPECT_TRUE(tasks.IsEmpty());
}

TEST_F(DiscoveryTest, Ch375BootloaderArrivalIsReportedWhenItOpens)
{
    Build(0);
    // Announced, but not there to open: nothing to say.
    discovery.OnDeviceChange({DeviceChange::Arrival, "USB#VID_4348&PID_55E0#1-2", "usb:1:7"});
    dispatcher.Flush();
    EXPECT_TRUE(views.Take().empty());

    // Registering the device under the announced path lets the same arrival open it. It is
    // reported and closed, and no task is queued.
    HidInterfaceInfo ch375;
    ch375.path = "usb:1:7";
    ch375.vendorId = 0x4348;
    ch375.productId = 0x55E0;
    transport.AddWchDevice(ch375);
    discovery.OnDeviceChange({DeviceChange::Arrival, "USB#VID_4348&PID_55E0#1-2", "usb:1:7"});
    dispatcher.Flush();
    EXPECT_EQ(views.Take(), Lines{"bootloader 99 0"});
    EXPECT_EQ(transport.OpenHandles(), 0);
    EXPECT_TRUE(tasks.IsEmpty()) << "no keyboard to read";
}

// Models 101 to 103 each map to a switch-type item, and an unknown model gives text id 0.
TEST(ModelTable, SwitchTypeItemPerModel)
{
    EXPECT_EQ(SwitchTypeItemForModel(101).textId, 503);
    EXPECT_EQ(SwitchTypeItemForModel(101).data, 2);
    EXPECT_EQ(SwitchTypeItemForModel(102).textId, 504);
    EXPECT_EQ(SwitchTypeItemForModel(103).textId, 2100);
    EXPECT_EQ(SwitchTypeItemForModel(103).data, 0);
    EXPECT_EQ(SwitchTypeItemForModel(7).textId, 0);
}

} // namespace
} // namespace kx::test
