// The performance table and the device options against the simulated keyboard: the frames on
// the wire, what lands on the keyboard and in the store, and what a silent keyboard leaves.
#include "features/performance/device_options_device.h"
#include "features/performance/perf_table_device.h"
#include "features/performance/performance_state.h"
#include "perf_fixture.h"

namespace kx {
namespace {

using test::kKeyA;
using test::kKeyW;
using test::kPerfProfile;
using Bytes = std::vector<std::uint8_t>;

// Fixture for the table transfers. The device shares the fixture's link, store and key position
// map, so rows changed through SetRow are what it sends and what a read overwrites.
class PerfTableDeviceTest : public test::PerfFixture
{
protected:
    PerfTableDevice device{link, db, positions};
};

TEST_F(PerfTableDeviceTest, ReadsNameTheBankWritesGoToTheStartOfTheActiveBank)
{
    // AddDefaultRows gives the profile rows to send; a profile without rows sends nothing, as a
    // later test checks.
    AddDefaultRows();
    // Clearing first keeps only this read's frames: a start frame (0x01), 19 chunk frames and an
    // end frame (0x02), 21 in all.
    keyboard->ClearReceivedFrames();
    ASSERT_TRUE(device.ReadPerformanceBank(kPerfProfile, 1).Ok());
    std::vector<sim::HostFrame> frames = keyboard->ReceivedFrames();
    ASSERT_EQ(frames.size(), 21u);
    EXPECT_EQ(frames.front()[2], 0x01);
    EXPECT_EQ(frames.back()[2], 0x02);
    for (int i = 0; i < 19; ++i) {
        const sim::HostFrame& f = frames[1 + i];
        const int offset = 1024 + 56 * i;
        SCOPED_TRACE(i);
        EXPECT_EQ(f[2], 0xA0);
        // A bank is 1024 bytes: 18 chunks of 56 make 1008, and the 19th carries the last 16. Bank
        // 1 starts at 1024, so chunk 3 asks for offset 1024 + 168 = 1192 = 0x4A8, which puts 0xA8
        // in f[6] and 0x04 in f[7].
        EXPECT_EQ(f[5], i == 18 ? 16 : 56);
        EXPECT_EQ(f[6], offset & 0xFF);
        EXPECT_EQ(f[7], offset >> 8);
        EXPECT_EQ(f[8], 0);
    }

    keyboard->ClearReceivedFrames();
    // The write frames carry 0xA1 and offsets counted from 0, whichever bank was read, because
    // they go to the bank the keyboard has active.
    ASSERT_TRUE(device.SendKeyPerformance(kPerfProfile).Ok());
    frames = keyboard->ReceivedFrames();
    ASSERT_EQ(frames.size(), 21u);
    for (int i = 0; i < 19; ++i) {
        const sim::HostFrame& f = frames[1 + i];
        SCOPED_TRACE(i);
        EXPECT_EQ(f[2], 0xA1);
        EXPECT_EQ(f[5], i == 18 ? 16 : 56);
        EXPECT_EQ(f[6], (56 * i) & 0xFF);
        EXPECT_EQ(f[7], (56 * i) >> 8);
    }
    // The last chunk carries the table's last 16 bytes and zeros after them.
    const sim::HostFrame& last = frames[19];
    // The payload starts at f[9], so the last chunk's 16 data bytes end before f[25].
    EXPECT_TRUE(std::all_of(last.begin() + 25, last.end(), [](std::uint8_t b) { return b == 0; }));
    // W's entry, hand-written: what the read took from bank 1, the keyboard's factory entry
    // (its model's switch type 2, rapid trigger off, actuation 75, sensitivities 5).
    const int at = 8 * positions.PositionOf(kKeyW);
    const sim::HostFrame& chunk = frames[1 + at / 56];
    // Each value goes out one below its stored value as a little-endian 16-bit pair: actuation 75
    // as 0x4A, 0x00 and the sensitivities 5 as 0x04, 0x00.
    EXPECT_EQ(Bytes(chunk.begin() + 9 + at % 56, chunk.begin() + 9 + at % 56 + 8),
              (Bytes{0xA2, 0x00, 0x4A, 0x00, 0x04, 0x00, 0x04, 0x00}));
}

TEST_F(PerfTableDeviceTest, EditedRowsReachTheBankTheKeyboardHasActive)
{
    AddDefaultRows();
    // W gets an actuation above the factory value, a press below its range and a dead zone. A gets
    // mode 2 with dead zones off.
    SetRow(kKeyW, [](KeyPerfRecord& r) {
        r.keyActuation = 300;
        r.rtPress = 0; // below the range: sent as 1
        r.rtRelease = 40;
        r.deadzoneState = 1;
        r.pressDeadzone = 12;
    });
    SetRow(kKeyA, [](KeyPerfRecord& r) {
        r.keyMode = 2;
        r.keyActuation = 25;
        r.rtPress = 5;
        r.rtRelease = 10;
        r.pressDeadzone = 12; // dead zones off: not sent
    });
    // Bank 0's entry for W is kept to show that the write leaves the inactive bank alone.
    const Bytes bank0Before = KeyboardEntry(0, kKeyW);

    // SwitchLayer takes a layer and a bank, so this puts the keyboard on bank 1. The send below
    // names no bank.
    keyboard->SwitchLayer(0, 1);
    ASSERT_TRUE(device.SendKeyPerformance(kPerfProfile).Ok());
    // W works out as follows. 300 − 1 = 299 = 0x012B gives 0x2B, 0x01. The clamped press 1 goes
    // out as 0x00. The press dead zone 12 shows as 0x18. Release 40 − 1 = 39 = 0x27. A has zeros
    // in bytes 5 and 7 because its dead zone is off.
    EXPECT_EQ(KeyboardEntry(1, kKeyW), (Bytes{0xA3, 0x01, 0x2B, 0x01, 0x00, 0x18, 0x27, 0x00}));
    EXPECT_EQ(KeyboardEntry(1, kKeyA), (Bytes{0xA3, 0x02, 0x18, 0x00, 0x04, 0x00, 0x09, 0x00}));
    EXPECT_EQ(KeyboardEntry(0, kKeyW), bank0Before) << "bank 0 is not the active bank";

    // Read back from bank 1 into a fresh profile's rows: the stored values, clamped.
    SetRow(kKeyW, [](KeyPerfRecord& r) { r = DefaultPerfRow(r.profile, r.keyCode); });
    ASSERT_TRUE(device.ReadPerformanceBank(kPerfProfile, 1).Ok());
    const KeyPerfRecord w = Row(kKeyW);
    EXPECT_EQ(w.keyActuation, 300);
    EXPECT_EQ(w.rtPress, 1);
    EXPECT_EQ(w.rtRelease, 40);
    EXPECT_EQ(w.deadzoneState, 1);
    EXPECT_EQ(w.pressDeadzone, 12);
    EXPECT_EQ(w.releaseDeadzone, 0);
    // A's press dead zone was never sent, so the read brings back 0 along with the off state.
    EXPECT_EQ(Row(kKeyA).pressDeadzone, 0);
    EXPECT_EQ(Row(kKeyA).deadzoneState, 0);
}

TEST_F(PerfTableDeviceTest, NothingIsSentForAProfileWithoutRows)
{
    keyboard->ClearReceivedFrames();
    // Neither the profile with no rows nor profile 0 puts a frame on the wire, and both still
    // report success.
    EXPECT_TRUE(device.SendKeyPerformance(kPerfProfile).Ok());
    EXPECT_TRUE(device.SendKeyPerformance(0).Ok());
    EXPECT_TRUE(keyboard->ReceivedFrames().empty());
}

TEST_F(PerfTableDeviceTest, AReadDoesNotCreateRowsAndKeepsEntriesOfLostChunks)
{
    AddDefaultRows();
    // The row count is taken first, to show that a read only updates rows that already exist.
    const int rowsBefore = db.CountKeyPerf(kPerfProfile);
    // Bank 2 with its own actuation everywhere, then a read that loses the chunk holding W.
    keyboard->SwitchLayer(0, 2);
    // Bank 2 gets actuation 50 for W and A, then the store goes back to 75. After the read, a key
    // shows 50 only if its chunk arrived.
    SetRow(kKeyW, [](KeyPerfRecord& r) { r.keyActuation = 50; });
    SetRow(kKeyA, [](KeyPerfRecord& r) { r.keyActuation = 50; });
    ASSERT_TRUE(device.SendKeyPerformance(kPerfProfile).Ok());
    SetRow(kKeyW, [](KeyPerfRecord& r) { r.keyActuation = 75; });
    SetRow(kKeyA, [](KeyPerfRecord& r) { r.keyActuation = 75; });

    const int chunkOfW = 8 * positions.PositionOf(kKeyW) / 56;
    // W and A must lie in different chunks; otherwise losing W's chunk would also hide A's update.
    ASSERT_NE(chunkOfW, 8 * positions.PositionOf(kKeyA) / 56);
    // The silenced frame is 1 + chunkOfW because the start frame comes before the first chunk.
    keyboard->InjectFault(SimFault::Silence, 1, 1 + chunkOfW);
    const TransferResult read = device.ReadPerformanceBank(kPerfProfile, 2);
    // failedChunks counts chunks from 0, not frames.
    EXPECT_EQ(read.failedChunks, std::vector<int>{chunkOfW});
    EXPECT_EQ(Row(kKeyW).keyActuation, 75) << "a lost chunk would have read as actuation 1";
    EXPECT_EQ(Row(kKeyA).keyActuation, 50);
    EXPECT_EQ(db.CountKeyPerf(kPerfProfile), rowsBefore);
}

TEST_F(PerfTableDeviceTest, AKeyboardThatStopsAnsweringLeavesTheStoreAsItWas)
{
    AddDefaultRows();
    SetRow(kKeyW, [](KeyPerfRecord& r) { r.keyActuation = 20; });
    std::vector<KeyPerfRecord> before;
    db.ListKeyPerf(kPerfProfile, before);

    keyboard->UnplugAfterFrames(6);
    const TransferResult sent = device.SendKeyPerformance(kPerfProfile);
    EXPECT_FALSE(sent.Ok());
    EXPECT_FALSE(sent.failedChunks.empty());

    std::vector<KeyPerfRecord> after;
    db.ListKeyPerf(kPerfProfile, after);
    // Rows are compared in list order: the failed send added, removed and changed none of them.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].keyActuation, before[i].keyActuation);
    EXPECT_EQ(Row(kKeyW).keyActuation, 20);
}

// ---- device options ----

class DeviceOptionsTest : public test::PerfFixture
{
protected:
    void SetUp() override
    {
        PerfFixture::SetUp();
        // Both profiles need config rows. System options are set on profile 0, and the rapid
        // trigger and dead zone options on the profile being sent.
        db.InsertDefaultConfig(0);
        db.InsertDefaultConfig(kPerfProfile);
    }
    sim::SettingsBlock Block() const
    {
        return keyboard->Inspect([](const SimFirmware& f) { return f.Settings(); });
    }

    PerformanceState state;
    DeviceOptionsDevice device{link, clock, db, state};
};

TEST_F(DeviceOptionsTest, WritesTheOptionBytesAndKeepsTheLightBytes)
{
    const sim::SettingsBlock before = Block();
    db.SetConfig(0, QStringLiteral("reporte_rate"), 4);
    db.SetConfig(0, QStringLiteral("tick_rate"), 2);
    db.SetConfig(0, QStringLiteral("debounce_level"), 2);
    db.SetConfig(0, QStringLiteral("perf_tachyon_mode"), 1);
    db.SetConfig(0, QStringLiteral("disable_win"), QStringLiteral("1"));
    db.SetConfig(0, QStringLiteral("disable_altf4"), QStringLiteral("yes")); // not "1": unlocked
    db.SetConfig(kPerfProfile, QStringLiteral("perf_bottomrapidtrigger_mode"), 1);
    db.SetConfig(kPerfProfile, QStringLiteral("dead_zone"), 1);
    // pageShown here, and calibrating further down, come from the shared state rather than the
    // store. Block byte 7 is expected to change with them and with the mode options.
    state.pageShown = true;

    const std::int64_t start = clock.NowMs();
    EXPECT_TRUE(device.SendDeviceOptions(kPerfProfile).IsDone());
    // The fake clock must have moved by at least the pause after the write, so the wait happens
    // without real time passing.
    EXPECT_GE(clock.NowMs() - start, DeviceOptionsDevice::kPauseAfterWriteMs);

    const sim::SettingsBlock after = Block();
    EXPECT_EQ(after[4], 0x24);
    EXPECT_EQ(after[5], 1);
    // Only the Windows key lock is on, which gives 0x01.
    EXPECT_EQ(after[6], 0x01);
    EXPECT_EQ(after[7], 0x4B);
    // Bytes outside 4 to 7, the light bytes included, must come back exactly as they were read.
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (i < 4 || i > 7) {
            EXPECT_EQ(after[i], before[i]) << "block byte " << i;
        }
    }

    state.pageShown = false;
    state.calibrating = true;
    db.SetConfig(0, QStringLiteral("debounce_level"), 0);
    db.SetConfig(0, QStringLiteral("perf_tachyon_mode"), 0);
    db.SetConfig(kPerfProfile, QStringLiteral("perf_bottomrapidtrigger_mode"), 0);
    EXPECT_TRUE(device.SendDeviceOptions(kPerfProfile).IsDone());
    // With the mode options off, the page hidden and calibration on, byte 7 becomes 0x0C.
    EXPECT_EQ(Block()[7], 0x0C);
}

TEST_F(DeviceOptionsTest, NothingIsWrittenWithoutAReadOrAProfile)
{
    keyboard->ClearReceivedFrames();
    // Profile 0 stands for no profile, so not even a start frame is sent.
    EXPECT_TRUE(device.SendDeviceOptions(0).IsDone());
    EXPECT_TRUE(keyboard->ReceivedFrames().empty());

    keyboard->InjectFault(SimFault::Silence, 1, 1); // the settings read
    // Without the block from the read there is nothing to merge the options into, so no 0x06 frame
    // may follow.
    EXPECT_FALSE(device.SendDeviceOptions(kPerfProfile).IsDone());
    const std::vector<sim::HostFrame> frames = keyboard->ReceivedFrames();
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(std::none_of(frames.begin(), frames.end(), [](const sim::HostFrame& f) { return f[2] == 0x06; }));
    EXPECT_EQ(frames.back()[2], 0x02) << "the transfer is still ended";
}

TEST_F(DeviceOptionsTest, CalibrationModeFollowsTheState)
{
    state.calibrating = true;
    EXPECT_TRUE(device.SendCalibrationMode().IsDone());
    // Inspect reads the simulated firmware's own state, so this checks what the keyboard took
    // rather than what the device assumes.
    EXPECT_TRUE(keyboard->Inspect([](const SimFirmware& f) { return f.Calibrating(); }));
    state.calibrating = false;
    EXPECT_TRUE(device.SendCalibrationMode().IsDone());
    EXPECT_FALSE(keyboard->Inspect([](const SimFirmware& f) { return f.Calibrating(); }));
}

} // namespace
} // namespace kx
