// The keyboard's live reports: travel and calibration values to the page, layer reports to the
// key pages and the performance bank, and the calibration-mode frame kept alive.
#include "features/performance/live_report_reader.h"
#include "features/performance/performance_state.h"
#include "features/performance/performance_views.h"
#include "perf_fixture.h"
#include "protocol/live_report_codec.h"

#include <array>

namespace kx {
namespace {

using Report = std::array<std::uint8_t, 64>;
using test::kKeyW;

// Lays out a travel report: 0xA0 first, then kind, modifier bits and key code in bytes 1 to 3,
// with travel and scale each as a big-endian 16-bit value at bytes 6-7 and 14-15.
Report Travel(std::uint8_t kind, std::uint8_t modifiers, std::uint8_t code, int travel, int scale)
{
    Report r{};
    r[0] = 0xA0;
    r[1] = kind;
    r[2] = modifiers;
    r[3] = code;
    r[6] = static_cast<std::uint8_t>(travel >> 8);
    r[7] = static_cast<std::uint8_t>(travel & 0xFF);
    r[14] = static_cast<std::uint8_t>(scale >> 8);
    r[15] = static_cast<std::uint8_t>(scale & 0xFF);
    return r;
}

TEST(LiveReportCodec, TravelReports)
{
    struct Case
    {
        const char* name;
        Report report;
        int key; // 0: ignored
        int travel;
    };
    // With a scale of 0x105 the cases fit a divisor of scale minus 5, which is 0x100: travel 0x100
    // gives 40, 0x80 gives 20, and 0x300 is held at 40. A single modifier bit maps to 0xE0 plus
    // its bit index (0x02 to 0xE1, 0x80 to 0xE7), and with two bits set the code byte is used.
    const Case cases[] = {
        {"full travel", Travel(0x10, 0, 0x1A, 0x0100, 0x0105), 0x1A, 40},
        {"half travel", Travel(0x10, 0, 0x1A, 0x0080, 0x0105), 0x1A, 20},
        {"past the bottom", Travel(0x10, 0, 0x1A, 0x0300, 0x0105), 0x1A, 40},
        {"one modifier bit", Travel(0x10, 0x02, 0x00, 0x10, 0x0105), 0xE1, 2},
        {"right GUI", Travel(0x10, 0x80, 0x00, 0, 0x0105), 0xE7, 0},
        {"two modifier bits: the key code", Travel(0x10, 0x03, 0x04, 0, 0x0105), 0x04, 0},
        {"Fn key", Travel(0xF0, 0xFF, 0x00, 0x0100, 0x0105), 0xFF, 40},
        {"Fn kind without its marker", Travel(0xF0, 0x01, 0x00, 0, 0x0105), 0, 0},
        {"other kind", Travel(0x20, 0, 0x1A, 0, 0x0105), 0, 0},
        {"scale of 5 divides by nothing", Travel(0x10, 0, 0x1A, 0x80, 5), 0, 0},
        {"scale below 5", Travel(0x10, 0, 0x1A, 0x80, 2), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = ParseTravelReport(c.report);
        // A key of 0 marks a report that the parser must reject.
        ASSERT_EQ(parsed.has_value(), c.key != 0);
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->keyCode, c.key);
        EXPECT_EQ(parsed->travel, c.travel);
    }
    // Only the first 12 bytes are passed, so a report too short to reach the scale bytes is
    // rejected.
    EXPECT_FALSE(ParseTravelReport(std::span<const std::uint8_t>(Travel(0x10, 0, 4, 0, 0x105).data(), 12)));
}

TEST(LiveReportCodec, CalibrationValuesAndLayerReports)
{
    // The expected values are the three numbers' decimal digits written one after another, so 2, 5
    // and 10 give 2510, not 2060.
    EXPECT_EQ(CalibrationDigits(1, 23, 4), 1234);
    EXPECT_EQ(CalibrationDigits(0, 0, 0), 0);
    EXPECT_EQ(CalibrationDigits(2, 5, 10), 2510);
    Report r = Travel(0x10, 0, 0x1A, 0x80, 0x105);
    // Bytes 10 to 13 carry the status and the three calibration numbers, and bytes 16 to 19 hold
    // two big-endian bounds whose difference, 2500 - 1500, is the expected span.
    r[10] = 1;
    r[11] = 1, r[12] = 23, r[13] = 4;
    r[16] = 0x05, r[17] = 0xDC; // 1500
    r[18] = 0x09, r[19] = 0xC4; // 2500
    const auto parsed = ParseTravelReport(r);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->calibrationStatus, 1);
    EXPECT_EQ(parsed->digits, 1234);
    EXPECT_EQ(parsed->boundSpan, 1000);

    // A layer report starts with 0xA1 and carries the layer and then the bank in the next two
    // bytes.
    const Report layer = {0xA1, 3, 2};
    ASSERT_TRUE(ParseLayerReport(layer));
    EXPECT_EQ(ParseLayerReport(layer)->layer, 3);
    EXPECT_EQ(ParseLayerReport(layer)->bank, 2);
    // Each parser rejects the other kind of report.
    EXPECT_FALSE(ParseLayerReport(r));
    EXPECT_FALSE(ParseTravelReport(layer));
}

// Records what the reader hands to the views, so tests can check each call and its order.
class RecordingPerfViews final : public PerformanceViews
{
public:
    void ReloadPage() override { ++reloads; }
    void ShowTravel(int keyCode, int travel) override { travels.emplace_back(keyCode, travel); }
    void ShowCalibration(const TravelReport& report) override { calibrations.push_back(report.digits); }

    int reloads = 0;
    std::vector<std::pair<int, int>> travels;
    std::vector<int> calibrations;
};

class LiveReportReaderTest : public test::PerfFixture
{
protected:
    // Passes the whole 64-byte report as a raw pointer and a length, which is how HandleReport
    // takes it.
    void Handle(const Report& r) { reader.HandleReport(r.data(), static_cast<int>(r.size())); }

    PerformanceState state;
    RecordingPerfViews views;
    std::vector<std::pair<int, int>> layerReports;
    // The reader works on the fixture's link and clock, and its layer callback records each
    // report's layer and bank.
    LiveReportReader reader{link, clock, state, views, [this](const LayerReport& l) {
                                layerReports.emplace_back(l.layer, l.bank);
                            }};
};

TEST_F(LiveReportReaderTest, TravelGoesToTheShownPageOnly)
{
    const Report half = Travel(0x10, 0, 0x1A, 0x80, 0x105);
    Handle(half);
    EXPECT_TRUE(views.travels.empty()) << "page not shown";

    // Travel reaches ShowTravel once the page is shown, with live travel still at its default of
    // on; 0x80 at a scale of 0x105 shows as 20.
    state.pageShown = true;
    Handle(half);
    EXPECT_EQ(views.travels, (std::vector<std::pair<int, int>>{{0x1A, 20}}));

    state.liveTravel = false;
    Handle(half);
    EXPECT_EQ(views.travels.size(), 1u) << "live travel switched off";

    // While calibrating, the report goes to ShowCalibration even with live travel off.
    state.calibrating = true;
    Handle(half);
    EXPECT_EQ(views.calibrations.size(), 1u) << "calibration values whatever the live-travel switch";
}

TEST_F(LiveReportReaderTest, LayerReportsReadTheBankEachTimeWhateverPageIsShown)
{
    const Report bank2 = {0xA1, 1, 2};
    Handle(bank2);
    // The same report sent twice gives two callbacks, so repeats are not filtered out.
    Handle(bank2);
    EXPECT_EQ(layerReports, (std::vector<std::pair<int, int>>{{1, 2}, {1, 2}}));
    EXPECT_EQ(state.currentBank, 2);

    const Report noSuchBank = {0xA1, 0, 9};
    Handle(noSuchBank);
    // The callback still runs for bank 9, but the current bank stays at 2.
    EXPECT_EQ(state.currentBank, 2) << "a bank the table does not have";

    state.pageShown = true;
    const Report bank1 = {0xA1, 0, 1};
    Handle(bank1);
    EXPECT_EQ(layerReports.size(), 4u);
    EXPECT_EQ(state.currentBank, 1);
}

TEST_F(LiveReportReaderTest, TheSimulatedKeyboardsTravelReachesTheGauge)
{
    // What the keyboard sends once the page is shown (settings flag) and W is pressed half way.
    sim::SettingsBlock block = keyboard->Inspect([](const SimFirmware& f) { return f.Settings(); });
    // Bit 0x08 of settings byte 7 is clear before the page is shown, and a key press at that point
    // yields no travel.
    ASSERT_FALSE(block[7] & 0x08);
    keyboard->PressKey(kKeyW, 100);
    reader.Tick();
    EXPECT_TRUE(views.travels.empty()) << "the keyboard sends nothing while the page is closed";

    state.pageShown = true;
    state.calibrating = true; // the keyboard sends travel in calibration mode too
    // calibrating is true only while the calibration-on frame is exchanged, so the next report is
    // read as travel and not as calibration values.
    Frame on = MakeFrame(command::kCalibrationOn);
    ASSERT_TRUE(link.ExchangeFrame(on));
    state.calibrating = false;
    // Half the model's travel length shows as 20, the same value as half travel in the codec
    // cases.
    const int travel = keyboard->Model().travelLength / 2;
    ASSERT_TRUE(keyboard->PressKey(kKeyW, travel));
    reader.Tick();
    ASSERT_EQ(views.travels.size(), 1u);
    EXPECT_EQ(views.travels[0].first, kKeyW);
    EXPECT_EQ(views.travels[0].second, 20);
}

TEST_F(LiveReportReaderTest, CalibrationModeIsRepeatedAfter1900Ms)
{
    state.pageShown = true;
    state.calibrating = true;
    keyboard->ClearReceivedFrames();
    const auto calibrationFrames = [this] {
        const auto frames = keyboard->ReceivedFrames();
        // Calibration-mode frames are counted by their third byte.
        return std::count_if(frames.begin(), frames.end(), [](const sim::HostFrame& f) { return f[2] == 0xA8; });
    };
    reader.Tick(); // records the time only
    EXPECT_EQ(calibrationFrames(), 0);
    clock.AdvanceMs(1850); // a tick's read may wait up to 10 ms of its own
    reader.Tick();
    // 1850 ms plus at most 10 ms of read wait stays under the 1900 ms threshold.
    EXPECT_EQ(calibrationFrames(), 0) << "not yet more than 1900 ms";
    clock.AdvanceMs(100);
    reader.Tick();
    // At 1950 ms the frame is sent once and the timer starts again, so the tick right after sends
    // nothing.
    EXPECT_EQ(calibrationFrames(), 1);
    reader.Tick();
    EXPECT_EQ(calibrationFrames(), 1);

    state.pageShown = false;
    clock.AdvanceMs(5000);
    reader.Tick();
    EXPECT_EQ(calibrationFrames(), 1) << "only while the page is shown";
}

} // namespace
} // namespace kx
