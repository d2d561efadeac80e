// Each shipped keyboard described as a lighting controller.
#include "device/model_table.h"
#include "features/lighting/light_rows.h"
#include "features/openrgb/keyboard_controller.h"
#include "keyboard/layout_file.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace kx::orgb {
namespace {

// Builds a light row with the given mode, name and config value and fixed parameters. Later tests
// read these back: brightness 60 and speed 3 show up in every offered mode that has them, and the
// colour value comes out as the triple red 0x99, green 0x66, blue 0x33.
LightRecord Row(int mode, const char* name, int configFunc)
{
    LightRecord row;
    row.mode = mode;
    row.name = QString::fromLatin1(name);
    row.configFunc = configFunc;
    row.brightness = 60;
    row.speed = 3;
    row.direction = 1;
    row.colorful = 0;
    row.colorValue = 0x336699; // blue 0x33, green 0x66, red 0x99
    return row;
}

// For each entry of ModelTable, loads its layout from the source data directory and checks the
// built controller. It must have one uniquely named LED per key and a single matrix zone holding
// each LED exactly once. The zone must be sized as the board, and the controller must encode in
// every protocol version.
TEST(OpenRgbKeyboard, EveryShippedModelHasOneLedPerKeyInItsMatrix)
{
    for (const ModelRecord& model : ModelTable()) {
        SCOPED_TRACE(model.modelKey.toStdString());
        const auto layout =
            ReadLayoutFile(QStringLiteral(KX_SOURCE_DATA_DIR "/layouts/") + model.modelKey + ".xml");
        // A model whose layout cannot be read, or has no keys, stops that model's checks here, and
        // SCOPED_TRACE names which model it was.
        ASSERT_TRUE(layout);
        ASSERT_FALSE(layout->keys.empty());
        KeyboardFacts facts;
        facts.modelId = model.modelId;
        facts.firmwareVersion = QStringLiteral("V1.05(2024-12-28)");
        facts.devicePath = QStringLiteral("/dev/hidraw3");
        facts.keys = layout->keys;
        facts.light = layout->light;
        // The only light row has mode 1, the same as currentMode, so the controller has a mode to
        // report as active.
        facts.lightRows = {Row(1, "663", 0x003)};
        facts.currentMode = 1;

        const KeyboardController controller = DescribeKeyboard(facts);
        const ControllerData& c = controller.data;
        EXPECT_EQ(c.type, kDeviceTypeKeyboard);
        EXPECT_EQ(c.name, model.displayName.toStdString());
        EXPECT_EQ(c.vendor, "KELVARONIX");
        EXPECT_EQ(c.version, "V1.05(2024-12-28)");
        EXPECT_EQ(c.location, "/dev/hidraw3");

        // One LED per layout key and one starting colour per LED; a mismatch stops this model
        // before the matrix checks index into them.
        ASSERT_EQ(c.leds.size(), layout->keys.size());
        EXPECT_EQ(c.colours.size(), c.leds.size());
        std::set<std::string> names;
        for (const LedData& led : c.leds) {
            // Each name must be longer than the five characters of "Key: ". Because insert reports
            // false on a repeat, any name used twice is reported with its text.
            EXPECT_GT(led.name.size(), std::string("Key: ").size()) << led.name;
            EXPECT_TRUE(names.insert(led.name).second) << "twice: " << led.name;
        }

        ASSERT_EQ(c.zones.size(), 1u);
        const ZoneData& zone = c.zones[0];
        EXPECT_EQ(zone.type, zone_type::kMatrix);
        EXPECT_EQ(zone.ledsCount, c.leds.size());
        ASSERT_TRUE(zone.matrix);
        // The cell vector covers the whole grid, height times width, and kNoLed marks a cell
        // without a key.
        ASSERT_EQ(zone.matrix->cells.size(), std::size_t{zone.matrix->height} * zone.matrix->width);
        std::multiset<std::uint32_t> inMatrix;
        for (std::uint32_t cell : zone.matrix->cells)
            if (cell != kNoLed)
                inMatrix.insert(cell);
        // Equal sizes, together with a count of exactly one for each index, mean no LED is missing
        // or repeated and no cell holds an index past the last LED.
        ASSERT_EQ(inMatrix.size(), c.leds.size());
        for (std::uint32_t led = 0; led < c.leds.size(); ++led)
            EXPECT_EQ(inMatrix.count(led), 1u) << c.leds[led].name;
        // As many rows and columns as the picture draws (the layout says how many it has).
        ASSERT_TRUE(layout->board);
        // The grid's size comes from the board's own row and column counts, not from the number of
        // keys.
        EXPECT_EQ(zone.matrix->height, static_cast<std::uint32_t>(layout->board->rowCount));
        EXPECT_EQ(zone.matrix->width, static_cast<std::uint32_t>(layout->board->columnCount));

        // It goes out whole in every protocol version.
        for (std::uint32_t version = 0; version <= kNewestLayoutVersion; ++version)
            EXPECT_GT(EncodeControllerData(c, version).size(), c.leds.size() * 8);
    }
}

// The expected grid puts each key in one cell only. F1, after a half-key gap at left 135, skips a
// column. The tall key leaves the cell below it empty. Key 6 at left 95 lies inside the wide key's
// span yet still gets the cell next to it.
TEST(OpenRgbKeyboard, PictureMatrixFollowsRowsAndKeyPitch)
{
    // Esc, a gap of half a key, F1; below: a tall key spanning into the row under it, a wide key,
    // and a key whose left edge would round onto the wide key's cell.
    auto key = [](int left, int top, int width, int height) {
        LayoutKey k;
        k.left = left;
        k.top = top;
        k.width = width;
        k.height = height;
        return k;
    };
    const std::vector<LayoutKey> keys = {
        key(10, 10, 50, 50),  key(60, 10, 50, 50),  key(135, 12, 50, 50), key(185, 10, 50, 50),
        key(10, 70, 50, 110), key(60, 70, 100, 50), key(95, 72, 50, 50),  key(60, 130, 50, 50),
    };
    // Key tops fall into three rows (near 10, 70 and 130) and the lefts into five columns, hence a
    // 3 by 5 grid.
    const MatrixMap map = PictureMatrix(keys);
    ASSERT_EQ(map.height, 3u);
    ASSERT_EQ(map.width, 5u);
    // Short alias for kNoLed so the expected grid reads like the keyboard.
    const std::uint32_t _ = kNoLed;
    const std::vector<std::uint32_t> expected = {
        0, 1, _, 2, 3, //
        4, 5, 6, _, _, //
        _, 7, _, _, _,
    };
    EXPECT_EQ(map.cells, expected);
    // An empty key list yields a grid with no cells.
    EXPECT_EQ(PictureMatrix({}).cells.size(), 0u);
}

TEST(OpenRgbKeyboard, LightModesCarryTheirParameters)
{
    KeyboardFacts facts;
    facts.modelId = 103;
    // Of these values, the test relies only on the brightness maximum 255 and the speed maximum 4
    // that the modes report.
    facts.light = LayoutLight{1, 255, 1, 100, 4, 4};
    // Seven rows, not in mode order. Each name is a number looked up through facts.text, and only
    // 663 has a text here, so only that row gets a real name.
    facts.lightRows = {Row(128, "661", 0x200), Row(0, "662", 0x111), Row(1, "663", 0x003),
                       Row(6, "668", 0x037),   Row(7, "669", 0x03B), Row(8, "670", 0x073),
                       Row(255, "0", 0x000)};
    // Row 3 (mode 6) is marked multicolour, which gives it the random colour mode below.
    facts.lightRows[3].colorful = 1;
    // 255 matches the seventh row's mode, so the active mode is index 6, not a value.
    facts.currentMode = 255;
    facts.text = [](int id) { return id == 663 ? QStringLiteral("Breathing") : QString(); };

    const KeyboardController controller = DescribeKeyboard(facts);
    const auto& modes = controller.data.modes;
    // One mode per light row, in row order, plus a Direct mode with per-LED colour appended at
    // index 7.
    ASSERT_EQ(modes.size(), 8u);
    EXPECT_EQ(controller.directMode, 7u);
    EXPECT_EQ(modes[7].name, "Direct");
    EXPECT_EQ(modes[7].colourMode, colour_mode::kPerLed);
    EXPECT_EQ(controller.data.activeMode, 6); // lighting off

    struct Case
    {
        std::size_t index;
        std::string name;
        std::int32_t value;
        std::uint32_t flags;
        std::uint32_t colourMode;
        std::uint32_t direction;
    };
    using namespace mode_flag;
    // Names fall back to "Mode" and the number when text gives nothing. Mode 255 is named "Off".
    // Value is the row's mode number. Left/right modes start at right and up/down modes at up.
    const Case cases[] = {
        {0, "Mode 128", 128, kManualSave, colour_mode::kNone, 0},
        {1, "Mode 0", 0, kManualSave | kBrightness | kModeSpecificColour | kPerLedColour,
         colour_mode::kPerLed, 0},
        {2, "Breathing", 1, kManualSave | kBrightness | kSpeed, colour_mode::kNone, 0},
        {3, "Mode 6", 6,
         kManualSave | kBrightness | kSpeed | kDirectionLeftRight | kModeSpecificColour | kRandomColour,
         colour_mode::kRandom, direction::kRight},
        {4, "Mode 7", 7,
         kManualSave | kBrightness | kSpeed | kDirectionUpDown | kModeSpecificColour | kRandomColour,
         colour_mode::kModeSpecific, direction::kUp},
        // Within/outside has no counterpart and is left out.
        {5, "Mode 8", 8, kManualSave | kBrightness | kSpeed | kModeSpecificColour | kRandomColour,
         colour_mode::kModeSpecific, 0},
        {6, "Off", 255, kManualSave, colour_mode::kNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ModeData& mode = modes[c.index];
        EXPECT_EQ(mode.name, c.name);
        EXPECT_EQ(mode.value, c.value);
        EXPECT_EQ(mode.flags, c.flags);
        EXPECT_EQ(mode.colourMode, c.colourMode);
        EXPECT_EQ(mode.direction, c.direction);
        // Ranges and current values are checked only where the flags announce the parameter.
        if (mode.flags & kBrightness) {
            EXPECT_EQ(mode.brightnessMax, 255u); // the layout's maximum
            EXPECT_EQ(mode.brightness, 60u);
        }
        if (mode.flags & kSpeed) {
            EXPECT_EQ(mode.speedMax, 4u);
            EXPECT_EQ(mode.speed, 3u);
        }
        if (mode.flags & kModeSpecificColour) {
            // 0x336699 from Row() arrives with red in the low byte, as red 0x99, green 0x66, blue
            // 0x33.
            EXPECT_EQ(mode.colours, (std::vector<Rgb>{{0x99, 0x66, 0x33}}));
        }
    }
}

// ClientModeWithin keeps a client's edits only where the offered mode allows them, and always
// keeps the offered name and value. PutClientMode then writes the result into a light row.
TEST(OpenRgbKeyboard, AModeAClientChoseComesBackIntoItsRow)
{
    // A wave mode (brightness, speed, left/right, one colour, multicolour) and breathing (no
    // direction, no colour), offered as DescribeKeyboard offers them.
    KeyboardFacts facts;
    // Same light as the previous test, so brightness is held to at most 255 and speed to at most
    // 4.
    facts.light = LayoutLight{1, 255, 1, 100, 4, 4};
    facts.lightRows = {Row(6, "668", 0x037), Row(1, "663", 0x003)};
    const KeyboardController controller = DescribeKeyboard(facts);
    // Modes come in row order: the wave row first, breathing second.
    const ModeData& wave = controller.data.modes[0];
    const ModeData& breathing = controller.data.modes[1];

    struct Case
    {
        const char* what;
        const ModeData& offered;
        std::function<void(ModeData&)> ask;
        // Edits a fresh Row() into what the row must hold afterwards; a case that edits nothing
        // means the row must stay as Row() made it.
        std::function<void(LightRecord&)> expect; // on Row()'s values
    };
    const Case cases[] = {
        {"the client's values", wave,
         [](ModeData& m) {
             m.brightness = 200;
             m.speed = 1;
             m.direction = direction::kLeft;
             m.colours = {{0x10, 0x20, 0x30}};
             m.colourMode = colour_mode::kModeSpecific;
         },
         [](LightRecord& r) {
             r.brightness = 200;
             r.speed = 1;
             r.direction = 0;
             // Colour 0x10, 0x20, 0x30 packs with red lowest as 0x302010, and direction left is
             // written as 0.
             r.colorValue = 0x302010;
         }},
        {"multicolour", wave, [](ModeData& m) { m.colourMode = colour_mode::kRandom; },
         [](LightRecord& r) { r.colorful = 1; }},
        {"values past the ranges are held at their ends", wave,
         [](ModeData& m) {
             m.brightness = 9000;
             m.speed = 77;
         },
         [](LightRecord& r) {
             // 9000 is held at the brightness maximum 255 and 77 at the speed maximum 4.
             r.brightness = 255;
             r.speed = 4;
         }},
        {"a direction, colour mode or colour count the mode lacks changes nothing", wave,
         [](ModeData& m) {
             m.direction = direction::kUp;
             m.colourMode = colour_mode::kPerLed;
             m.colours = {{1, 1, 1}, {2, 2, 2}};
         },
         [](LightRecord&) {}},
        {"parameters a mode does not have are not taken", breathing,
         [](ModeData& m) {
             m.direction = direction::kLeft;
             m.colours = {{1, 2, 3}};
             m.colourMode = colour_mode::kRandom;
             m.speed = 0;
         },
         [](LightRecord& r) { r.speed = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Name and value are changed on the copy so the check below proves they come from the
        // offered mode, not the client.
        ModeData asked = c.offered;
        asked.name = "renamed";
        asked.value = 99;
        c.ask(asked);
        const ModeData kept = ClientModeWithin(c.offered, asked);
        EXPECT_EQ(kept.name, c.offered.name);
        EXPECT_EQ(kept.value, c.offered.value);

        // Both rows start from the same Row(), so each expectation only has to list what changes.
        LightRecord row = Row(c.offered.value, "", 0);
        PutClientMode(kept, row);
        LightRecord expected = Row(c.offered.value, "", 0);
        c.expect(expected);
        EXPECT_EQ(row.brightness, expected.brightness);
        EXPECT_EQ(row.speed, expected.speed);
        EXPECT_EQ(row.direction, expected.direction);
        EXPECT_EQ(row.colorValue, expected.colorValue);
        EXPECT_EQ(row.colorful, expected.colorful);
    }
}

// Stored colours are matched to keys by key code, and a key with no stored colour starts black.
// ledKeyCodes follows the order of the keys.
TEST(OpenRgbKeyboard, StoredKeyColoursAreTheStartingColours)
{
    LayoutKey a;
    a.code = 0x29;
    LayoutKey b;
    b.code = 0x3A;
    b.left = 60;
    KeyboardFacts facts;
    facts.keys = {a, b};
    // 0x0000FF stored for code 0x3A comes out as red 0xFF, the same low-byte-red packing as the
    // light rows.
    facts.keyColours = {{0x3A, 0x0000FF}};
    const KeyboardController controller = DescribeKeyboard(facts);
    EXPECT_EQ(controller.data.colours, (std::vector<Rgb>{{0, 0, 0}, {0xFF, 0, 0}}));
    EXPECT_EQ(controller.ledKeyCodes, (std::vector<int>{0x29, 0x3A}));
    EXPECT_EQ(controller.data.name, "Keyboard 0");
}

} // namespace
} // namespace kx::orgb
