// The --simulate mode: the model list, keyboards built from the shipped layout files, and the
// menu's controls.
#include "sim/sim_layout_file.h"
#include "sim/simulator.h"
#include "sim_host.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

TEST(Simulator, ParsesTheModelList)
{
    struct Case
    {
        const char* list;
        std::optional<std::vector<int>> ids;
    };
    // Keys are comma-separated, trimmed of surrounding spaces and case-sensitive, and duplicates
    // give two keyboards. An empty list, an empty item or an unknown key gives nothing.
    const Case cases[] = {
        {"vx20_ultra", std::vector<int>{101}},
        {"vx20_ultra,vx28", std::vector<int>{101, 103}},
        {" vx20_core , vx28 ", std::vector<int>{102, 103}},
        {"vx28,vx28", std::vector<int>{103, 103}},
        {"", std::nullopt},
        {"vx20_ultra,", std::nullopt},
        {"VX28", std::nullopt},
        {"vx99", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Simulator::ParseModelList(c.list), c.ids) << c.list;
}

TEST(Simulator, KeyboardsCarryTheShippedLayouts)
{
    ManualClock clock;
    Simulator simulator(clock, {0, SimWaits::OnClock}, KX_SOURCE_DATA_DIR, {101, 102, 103});
    ASSERT_EQ(simulator.KeyboardCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const SimModel& model = simulator.Keyboard(i)->Model();
        const std::optional<SimKeyLayout> file = SimKeyLayoutFromFile(
            QString(KX_SOURCE_DATA_DIR) + "/layouts/" + QString::fromStdString(model.modelKey) + ".xml");
        ASSERT_TRUE(file);
        // Each keyboard's default key table decodes to as many keys as its shipped layout file
        // holds.
        const std::map<int, int> map = PositionMap(
            simulator.Keyboard(i)->Inspect([](const SimFirmware& f) { return f.DefaultKeyTable(); }));
        EXPECT_EQ(map.size(), file->keys.size()) << model.modelKey;
    }
    EXPECT_EQ(simulator.DisplayName(2), "KELVARONIX-VX28 (simulated)");
    // Travel length 330 on model 101 is the depth the live-travel tests treat as the bottom.
    EXPECT_EQ(simulator.TravelLength(0), 330);
}

TEST(Simulator, MenuControlsActOnTheChosenKeyboard)
{
    ManualClock clock;
    Simulator simulator(clock, {0, SimWaits::OnClock}, KX_SOURCE_DATA_DIR, {101, 103});
    // Constructing the simulator plugs nothing; PlugAll adds four interfaces per keyboard, eight
    // for two.
    EXPECT_TRUE(simulator.Transport().Enumerate().empty()) << "nothing plugged at first";
    simulator.PlugAll();
    EXPECT_EQ(simulator.Transport().Enumerate().size(), 8u);
    EXPECT_TRUE(simulator.Unplug(1));
    EXPECT_FALSE(simulator.IsPlugged(1));
    EXPECT_TRUE(simulator.IsPlugged(0));
    EXPECT_TRUE(simulator.Plug(1));
    EXPECT_TRUE(simulator.SwitchLayer(1, 3));
    EXPECT_EQ(simulator.Keyboard(1)->Layer(), 3);
    EXPECT_TRUE(simulator.PressKey(0, 0x04, 100));

    struct Bad
    {
        const char* name;
        bool result;
    };
    // Each call runs as the list is built. Each out-of-range index, layer 8 and a key not on the
    // board must return false.
    for (const Bad& bad :
         {Bad{"plug out of range", simulator.Plug(2)}, Bad{"unplug negative", simulator.Unplug(-1)},
          Bad{"layer 8", simulator.SwitchLayer(0, 8)},
          Bad{"key not on the board", simulator.PressKey(1, 0x3A, 100)},
          Bad{"press out of range", simulator.PressKey(5, 0x04, 100)}})
        EXPECT_FALSE(bad.result) << bad.name;
    EXPECT_EQ(simulator.Keyboard(9), nullptr);
    // An unknown index gives a null keyboard and an empty name.
    EXPECT_TRUE(simulator.DisplayName(9).isEmpty());
}

TEST(Simulator, AKeyboardInItsBootloaderIsPulledOutAndPluggedInAgainFromTheMenu)
{
    ManualClock clock;
    Simulator simulator(clock, {0, SimWaits::OnClock}, KX_SOURCE_DATA_DIR, {101});
    simulator.PlugAll();
    // Every bootloader control fails until the keyboard has been restarted into its bootloader.
    EXPECT_FALSE(simulator.HasBootloader(0)) << "it never restarted";
    EXPECT_FALSE(simulator.UnplugBootloader(0));
    EXPECT_FALSE(simulator.PlugBootloader(0));

    // A firmware update restarts the keyboard into its bootloader.
    SimTransport& transport = simulator.Transport();
    const std::shared_ptr<SimKeyboard> keyboard = simulator.Keyboard(0);
    const std::shared_ptr<SimBootloader> bootloader = transport.BootloaderOf(keyboard);
    // The restart is staged by unplugging the keyboard and plugging its bootloader.
    transport.Unplug(keyboard);
    transport.PlugBootloader(bootloader);
    EXPECT_TRUE(simulator.HasBootloader(0));
    EXPECT_TRUE(simulator.IsBootloaderPlugged(0));

    EXPECT_TRUE(simulator.UnplugBootloader(0));
    EXPECT_FALSE(simulator.IsBootloaderPlugged(0));
    // Unplugging the bootloader leaves both it and the keyboard out; only the bootloader is
    // plugged back in.
    EXPECT_FALSE(simulator.IsPlugged(0)) << "the keyboard does not come back by itself";
    EXPECT_TRUE(simulator.PlugBootloader(0));
    EXPECT_TRUE(simulator.IsBootloaderPlugged(0));
    EXPECT_EQ(simulator.Transport().Enumerate().size(), 1u) << "the bootloader's one interface";
}

} // namespace
} // namespace kx::test
