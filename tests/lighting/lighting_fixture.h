// A simulated keyboard on a manual clock, a settings file in a temporary folder with a profile's
// light rows, the key position map learned from the keyboard's factory table, and a lighting
// picture holding every key, as the lighting logic meets them.
#pragma once

#include "device/device_fakes.h"
#include "device/device_link.h"
#include "device/manual_clock.h"
#include "features/lighting/light_rows.h"
#include "features/lighting/lighting_logic.h"
#include "features/lighting/lighting_views.h"
#include "keyboard/keyboard_model.h"
#include "protocol/key_position_map.h"
#include "sim/sim_transport.h"
#include "store/keyboard_db.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace kx::test {

inline constexpr int kLightProfile = 1;
inline constexpr int kLightModel = 101;
inline constexpr int kKeyW = 0x1A;
inline constexpr int kKeyA = 0x04;
inline constexpr int kKeyS = 0x16;
inline constexpr int kKeyD = 0x07;

class CountingLightingViews final : public LightingViews
{
public:
    void ReloadPage() override { ++reloads; }
    int reloads = 0;
};

class LightingFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        keyboard = transport.AddKeyboard(kLightModel);
        ASSERT_TRUE(keyboard);
        transport.Plug(keyboard);
        link.AddModelFilter(0x3F4C, 0x6E70, QString(), kLightModel, 0);
        link.Scan();
        link.SetOpen(true);
        link.SetCurrentModel(kLightModel);
        ASSERT_TRUE(db.OpenModelDatabase(folder.Path(), QStringLiteral("VX20 Ultra")));
        db.InsertDefaultConfig(kLightProfile);
        InsertLightDefaults(db, kLightProfile);
        const std::vector<std::uint8_t> factory = keyboard->Inspect([](const SimFirmware& f) { return f.DefaultKeyTable(); });
        positions.Build(factory.data(), 512);
        ASSERT_GT(positions.KeyCount(), 60);
        // The picture holds every key of the keyboard, one small square per position.
        for (int p = 0; p < 128; ++p) {
            const int code = positions.CodeAt(p);
            if (code <= 0)
                continue;
            KeyItem item;
            item.keyCode = code;
            item.rect = {(p % 16) * 50, (p / 16) * 50, (p % 16) * 50 + 48, (p / 16) * 50 + 48};
            picture.AddKeyItem(item);
        }
        picture.ResetAllItemsColor(0);
    }

    // The colour the keyboard keeps for a key in its table.
    std::uint32_t KeyboardColour(int keyCode) const
    {
        const std::vector<std::uint8_t> table = keyboard->ColourTable();
        const std::size_t at = 3 * static_cast<std::size_t>(positions.PositionOf(keyCode));
        return table[at] | (table[at + 1] << 8) | (table[at + 2] << 16);
    }
    std::uint32_t PictureColour(int keyCode) const { return picture.Key(keyCode)->item.color; }
    // Frames the keyboard received with a command.
    std::vector<sim::HostFrame> FramesOf(std::uint8_t command) const
    {
        std::vector<sim::HostFrame> frames;
        for (const sim::HostFrame& frame : keyboard->ReceivedFrames())
            if (frame[2] == command)
                frames.push_back(frame);
        return frames;
    }

    TempFolder folder;
    ManualClock clock;
    SimTransport transport{clock, SimTiming{}};
    std::shared_ptr<SimKeyboard> keyboard;
    DeviceLink link{transport, clock};
    KeyboardDB db;
    KeyPositionMap positions;
    KeyboardModel picture;
    CountingLightingViews views;
    bool rgb = true;
    LightingLogic logic{LightingContext{db, link, clock, positions, picture, views, [] { return kLightProfile; },
                                        [this] { return rgb; }, [] { return 100; }, QString()}};
};

} // namespace kx::test
