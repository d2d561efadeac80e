// Builds the lighting controller of a keyboard from its model row, layout and light modes.
#include "features/openrgb/keyboard_controller.h"

#include "device/model_table.h"
#include "features/lighting/light_rows.h"
#include "keyboard/key_name.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace kx::orgb {

namespace {

// The brightness slider's maximum without a "light" element in the layout.
constexpr int kDefaultBrightnessMax = 100;

// The value that occurs most often; fallback when there is none.
int MostCommon(const std::vector<int>& values, int fallback)
{
    std::map<int, int> counts;
    for (int v : values)
        ++counts[v];
    int best = fallback;
    int bestCount = 0;
    for (const auto& [value, count] : counts) {
        if (count > bestCount) {
            best = value;
            bestCount = count;
        }
    }
    return best;
}

Rgb ColourOf(std::uint32_t packed)
{
    return Rgb{static_cast<std::uint8_t>(packed & 0xFF), static_cast<std::uint8_t>((packed >> 8) & 0xFF),
               static_cast<std::uint8_t>((packed >> 16) & 0xFF)};
}

// "Key: Esc"; a key with no usage name takes its legend, one without either its place.
std::string LedName(const LayoutKey& key, std::size_t index)
{
    QString name = KeyName(key.code);
    if (name.isEmpty())
        name = key.name.simplified(); // legends of two lines ("!\n1") become one
    if (name.isEmpty())
        name = QString::number(index + 1);
    return ("Key: " + name).toStdString();
}

std::string ModeName(const LightRecord& row, const KeyboardFacts& facts)
{
    QString name;
    bool isNumber = false;
    const int textId = row.name.toInt(&isNumber);
    if (isNumber && textId > 0 && facts.text)
        name = facts.text(textId);
    if (name.isEmpty())
        name = row.mode == light_mode::kOff ? QStringLiteral("Off") : QStringLiteral("Mode %1").arg(row.mode);
    return name.toStdString();
}

ModeData ModeOf(const LightRecord& row, const KeyboardFacts& facts)
{
    ModeData mode;
    mode.name = ModeName(row, facts);
    mode.value = row.mode;
    mode.flags = mode_flag::kManualSave;
    const int f = row.configFunc;
    if (f & light_func::kBrightness) {
        mode.flags |= mode_flag::kBrightness;
        mode.brightnessMax = static_cast<std::uint32_t>(facts.light && facts.light->brightnessMax > 0
                                                            ? facts.light->brightnessMax
                                                            : kDefaultBrightnessMax);
        mode.brightness = static_cast<std::uint32_t>(
            std::clamp<int>(row.brightness, 0, static_cast<int>(mode.brightnessMax)));
    }
    if (f & light_func::kSpeed) {
        mode.flags |= mode_flag::kSpeed;
        mode.speedMax = light_mode::kMaxSpeed;
        mode.speed = static_cast<std::uint32_t>(std::clamp(row.speed, 0, light_mode::kMaxSpeed));
    }
    // Within/outside and clockwise have no counterpart among the SDK's directions and are not offered.
    if (f & light_func::kRightLeft) {
        mode.flags |= mode_flag::kDirectionLeftRight;
        mode.direction = row.direction == 1 ? direction::kRight : direction::kLeft;
    } else if (f & light_func::kTopBottom) {
        mode.flags |= mode_flag::kDirectionUpDown;
        mode.direction = row.direction == 1 ? direction::kUp : direction::kDown;
    }
    if (f & light_func::kColour) {
        mode.flags |= mode_flag::kModeSpecificColour;
        mode.coloursMin = mode.coloursMax = 1;
        mode.colours = {ColourOf(static_cast<std::uint32_t>(row.colorValue))};
        mode.colourMode = colour_mode::kModeSpecific;
    }
    if (f & light_func::kColourful) {
        mode.flags |= mode_flag::kRandomColour;
        if (row.colorful == 1)
            mode.colourMode = colour_mode::kRandom;
    }
    if (f & light_func::kUserColours) {
        mode.flags |= mode_flag::kPerLedColour;
        mode.colourMode = colour_mode::kPerLed;
    }
    return mode;
}

} // namespace

MatrixMap PictureMatrix(const std::vector<LayoutKey>& keys)
{
    MatrixMap map;
    if (keys.empty())
        return map;

    std::vector<int> heights;
    for (const LayoutKey& key : keys)
        heights.push_back(key.height);
    const int rowTolerance = std::max(1, MostCommon(heights, 1) / 2);

    // Rows: keys whose tops lie within half a key height of the row's first top.
    std::vector<std::size_t> byTop(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        byTop[i] = i;
    std::stable_sort(byTop.begin(), byTop.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a].top < keys[b].top; });
    std::vector<std::vector<std::size_t>> rows;
    int rowTop = 0;
    for (std::size_t i : byTop) {
        if (rows.empty() || keys[i].top - rowTop > rowTolerance) {
            rows.emplace_back();
            rowTop = keys[i].top;
        }
        rows.back().push_back(i);
    }

    // The key pitch: the most common step from one key to the next along a row.
    std::vector<int> steps;
    std::vector<int> widths;
    for (auto& row : rows) {
        std::stable_sort(row.begin(), row.end(),
                         [&](std::size_t a, std::size_t b) { return keys[a].left < keys[b].left; });
        for (std::size_t k = 1; k < row.size(); ++k) {
            const int step = keys[row[k]].left - keys[row[k - 1]].left;
            if (step > 0)
                steps.push_back(step);
        }
    }
    for (const LayoutKey& key : keys)
        widths.push_back(key.width);
    const int pitch = std::max(1, MostCommon(steps, MostCommon(widths, 1)));
    int minLeft = keys.front().left;
    for (const LayoutKey& key : keys)
        minLeft = std::min(minLeft, key.left);

    // Columns: the key's distance from the left edge in pitches; a key that would share a cell
    // with the one before it moves one column on.
    std::vector<std::vector<std::pair<std::uint32_t, std::size_t>>> placed(rows.size());
    std::uint32_t width = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        long previous = -1;
        for (std::size_t i : rows[r]) {
            long column = std::lround(static_cast<double>(keys[i].left - minLeft) / pitch);
            column = std::max(column, previous + 1);
            previous = column;
            placed[r].emplace_back(static_cast<std::uint32_t>(column), i);
            width = std::max(width, static_cast<std::uint32_t>(column + 1));
        }
    }
    map.height = static_cast<std::uint32_t>(rows.size());
    map.width = width;
    map.cells.assign(static_cast<std::size_t>(map.height) * map.width, kNoLed);
    for (std::size_t r = 0; r < placed.size(); ++r)
        for (const auto& [column, index] : placed[r])
            map.cells[r * map.width + column] = static_cast<std::uint32_t>(index);
    return map;
}

KeyboardController DescribeKeyboard(const KeyboardFacts& facts)
{
    KeyboardController result;
    ControllerData& c = result.data;
    c.type = kDeviceTypeKeyboard;
    if (const ModelRecord* model = FindModel(facts.modelId)) {
        c.name = model->displayName.toStdString();
        // The vendor is the first word of the model's name ("KELVARONIX-VX28").
        c.vendor = model->displayName.section(QLatin1Char('-'), 0, 0).toStdString();
    } else {
        c.name = "Keyboard " + std::to_string(facts.modelId);
    }
    c.description = c.name + " keyboard";
    c.version = facts.firmwareVersion.toStdString();
    c.location = facts.devicePath.toStdString();

    // The LEDs: one per key, named by the key, each name once.
    std::set<std::string> names;
    std::map<int, std::uint32_t> stored;
    for (const KeyColour& colour : facts.keyColours)
        stored[colour.keyCode] = colour.colour;
    for (std::size_t i = 0; i < facts.keys.size(); ++i) {
        const LayoutKey& key = facts.keys[i];
        const std::string base = LedName(key, i);
        std::string name = base;
        for (int n = 2; names.count(name) != 0; ++n)
            name = base + " " + std::to_string(n);
        names.insert(name);
        const int position = key.TablePosition();
        c.leds.push_back(LedData{name, position >= 0 ? static_cast<std::uint32_t>(position) : kNoLed});
        const auto found = stored.find(key.code);
        c.colours.push_back(found != stored.end() ? ColourOf(found->second) : Rgb{});
        result.ledKeyCodes.push_back(key.code);
    }

    ZoneData zone;
    zone.name = "Keyboard";
    zone.type = zone_type::kMatrix;
    zone.ledsMin = zone.ledsMax = zone.ledsCount = static_cast<std::uint32_t>(c.leds.size());
    zone.matrix = PictureMatrix(facts.keys);
    c.zones = {zone};

    // The modes: the keyboard's own in row order, then "Direct". Active is the mode in effect,
    // or the first when it is not listed.
    bool activeFound = false;
    for (const LightRecord& row : facts.lightRows) {
        if (row.mode == facts.currentMode && !activeFound) {
            c.activeMode = static_cast<std::int32_t>(c.modes.size());
            activeFound = true;
        }
        c.modes.push_back(ModeOf(row, facts));
    }
    ModeData direct;
    direct.name = "Direct";
    direct.value = kDirectModeValue;
    direct.flags = mode_flag::kPerLedColour;
    direct.colourMode = colour_mode::kPerLed;
    result.directMode = c.modes.size();
    c.modes.push_back(direct);
    return result;
}

void PutClientMode(const ModeData& mode, LightRecord& row)
{
    if (mode.flags & mode_flag::kBrightness)
        row.brightness = static_cast<int>(mode.brightness);
    if (mode.flags & mode_flag::kSpeed)
        row.speed = std::clamp(static_cast<int>(mode.speed), 0, light_mode::kMaxSpeed);
    if (mode.flags & mode_flag::kDirectionLeftRight)
        row.direction = mode.direction == direction::kRight ? 1 : 0;
    else if (mode.flags & mode_flag::kDirectionUpDown)
        row.direction = mode.direction == direction::kUp ? 1 : 0;
    if ((mode.flags & mode_flag::kModeSpecificColour) && !mode.colours.empty()) {
        const Rgb& c = mode.colours.front();
        row.colorValue = static_cast<int>(c.red | (c.green << 8) | (c.blue << 16));
    }
    if (mode.flags & mode_flag::kRandomColour)
        row.colorful = mode.colourMode == colour_mode::kRandom ? 1 : 0;
}

} // namespace kx::orgb
