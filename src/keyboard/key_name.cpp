// The usage to key name table.
#include "keyboard/key_name.h"

#include <array>
#include <string_view>

namespace kx {
namespace {

using NameTable = std::array<std::string_view, 256>;

constexpr void SetRun(NameTable& table, int firstUsage, std::initializer_list<std::string_view> names)
{
    // Names land on consecutive usages from firstUsage on, so firstUsage plus the name count must
    // stay within 256. For example, the letters at 4 fill usages 4 .. 29.
    int usage = firstUsage;
    for (std::string_view name : names) {
        table[usage++] = name;
    }
}

// UTF-8 names by usage; the empty view means no name.
constexpr NameTable BuildNames()
{
    // The table is value-initialised, so every usage that no run sets keeps an empty view and has
    // no name.
    NameTable t{};
    SetRun(t, 4, {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                  "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"});
    SetRun(t, 30, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"});
    SetRun(t, 40, {"Enter", "Esc", "Backspace", "Tab", "Space", "-", "=", "[", "]", "\\", "\\"});
    SetRun(t, 51, {";", "'", "~", ",", ".", "/", "Caps"});
    SetRun(t, 58, {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"});
    SetRun(t, 70, {"Print", "Scrl", "Pause", "Ins", "Home", "PgUp", "Del", "End", "PgDn"});
    SetRun(t, 79, {"\u2192", "\u2190", "\u2193", "\u2191", "Num Lock"});
    SetRun(t, 84, {"Num /", "Num *", "Num -", "Num +", "Num Enter"});
    SetRun(t, 89, {"Num 1", "Num 2", "Num 3", "Num 4", "Num 5", "Num 6", "Num 7", "Num 8", "Num 9"});
    t[100] = "\\";
    t[101] = "App";
    SetRun(t, 104, {"F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"});
    SetRun(t, 135, {"Ro", "\u304B\u306A", "\uFFE5", "\u5909\u63DB", "\u7121\u5909\u63DB"});
    SetRun(t, 144, {"\uD55C\uC601", "\u6F22\u5B57"});
    // Seven names fill 224 .. 230. Usage 231 stays unnamed, which is why ChooserLegend supplies
    // its own "Win".
    SetRun(t, 224, {"Ctrl", "Shift", "Alt", "Win", "Ctrl", "Shift", "Alt"});
    t[kUsageReset] = "Reset";
    t[kUsageFn] = "FN1";
    return t;
}

// The table is built at compile time; KeyName only indexes it.
constexpr NameTable kNames = BuildNames();

} // namespace

QString KeyName(int usage)
{
    // Negative values and anything from 256 up, such as consumer usages, return an empty string
    // before the table is indexed.
    if (usage < 0 || usage >= static_cast<int>(kNames.size())) {
        return {};
    }
    const std::string_view name = kNames[usage];
    // The length is passed explicitly because a string_view need not be terminated.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace kx
