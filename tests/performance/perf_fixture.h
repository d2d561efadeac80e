// A simulated keyboard on a manual clock, a settings file in a temporary folder, and the key
// position map learned from the keyboard's factory table, as the performance logic meets them.
#pragma once

#include "device/device_link.h"
#include "device/manual_clock.h"
#include "features/performance/perf_rows.h"
#include "protocol/key_position_map.h"
#include "sim/sim_transport.h"
#include "store/keyboard_db.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kx::test {

inline constexpr int kPerfProfile = 1;
inline constexpr int kPerfModel = 101;
inline constexpr int kKeyW = 0x1A;
inline constexpr int kKeyA = 0x04;
inline constexpr int kKeyS = 0x16;
inline constexpr int kKeyD = 0x07;

class PerfFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        keyboard = transport.AddKeyboard(kPerfModel);
        ASSERT_TRUE(keyboard);
        transport.Plug(keyboard);
        link.AddModelFilter(0x3F4C, 0x6E70, QString(), kPerfModel, 0);
        link.Scan();
        link.SetOpen(true);
        link.SetCurrentModel(kPerfModel);
        ASSERT_TRUE(db.OpenModelDatabase(folder.Path(), QStringLiteral("VX20 Ultra")));
        const std::vector<std::uint8_t> factory = keyboard->Inspect([](const SimFirmware& f) { return f.DefaultKeyTable(); });
        positions.Build(factory.data(), 512);
        ASSERT_GT(positions.KeyCount(), 60);
    }

    // Default rows for every key the keyboard has.
    void AddDefaultRows()
    {
        std::vector<int> codes;
        for (int p = 0; p < 128; ++p)
            if (positions.CodeAt(p) > 0)
                codes.push_back(positions.CodeAt(p));
        InsertDefaultPerfRows(db, kPerfProfile, codes);
    }

    KeyPerfRecord Row(int keyCode)
    {
        std::vector<KeyPerfRecord> rows;
        db.ListKeyPerf(kPerfProfile, rows);
        const auto found =
            std::find_if(rows.begin(), rows.end(), [keyCode](const KeyPerfRecord& r) { return r.keyCode == keyCode; });
        return found == rows.end() ? KeyPerfRecord{} : *found;
    }

    void SetRow(int keyCode, void (*change)(KeyPerfRecord&))
    {
        KeyPerfRecord row = Row(keyCode);
        change(row);
        ASSERT_TRUE(db.UpdateKeyPerf({row}));
    }

    // The 8 bytes of a key in a bank of the keyboard's table.
    std::vector<std::uint8_t> KeyboardEntry(int bank, int keyCode)
    {
        const std::vector<std::uint8_t> table = keyboard->Inspect([](const SimFirmware& f) { return f.PerformanceTable(); });
        const std::size_t at = 1024 * static_cast<std::size_t>(bank) + 8 * positions.PositionOf(keyCode);
        return {table.begin() + at, table.begin() + at + 8};
    }

    TempFolder folder;
    ManualClock clock;
    SimTransport transport{clock, SimTiming{}};
    std::shared_ptr<SimKeyboard> keyboard;
    DeviceLink link{transport, clock};
    KeyboardDB db;
    KeyPositionMap positions;
};

} // namespace kx::test
