// The input-event code table. The codes and names follow <linux/input-event-codes.h> (a test
// compares every row with that header); usages and virtual keys follow the project's own
// virtual-key table (the same test checks the two agree).
#include "keyboard/scan_code_table.h"

#include <algorithm>
#include <array>

namespace kx {
namespace {

// Rows must stay in ascending eventCode order, because KeyOfEventCode binary-searches the table;
// gaps between codes are fine. Each row holds the event code, its name, a usage, a virtual key and
// a label. Rows flagged true are consumer-page keys, whose usages can repeat keyboard-page ones,
// as 0xE2 does for Mute and left Alt.
constexpr ScanCodeKey kKeys[] = {
    {1, "KEY_ESC", 0x29, 0x1B, "Esc"},
    {2, "KEY_1", 0x1E, 0x31, "1"},
    {3, "KEY_2", 0x1F, 0x32, "2"},
    {4, "KEY_3", 0x20, 0x33, "3"},
    {5, "KEY_4", 0x21, 0x34, "4"},
    {6, "KEY_5", 0x22, 0x35, "5"},
    {7, "KEY_6", 0x23, 0x36, "6"},
    {8, "KEY_7", 0x24, 0x37, "7"},
    {9, "KEY_8", 0x25, 0x38, "8"},
    {10, "KEY_9", 0x26, 0x39, "9"},
    {11, "KEY_0", 0x27, 0x30, "0"},
    {12, "KEY_MINUS", 0x2D, 0xBD, "-"},
    {13, "KEY_EQUAL", 0x2E, 0xBB, "="},
    {14, "KEY_BACKSPACE", 0x2A, 0x08, "Backspace"},
    {15, "KEY_TAB", 0x2B, 0x09, "Tab"},
    {16, "KEY_Q", 0x14, 0x51, "Q"},
    {17, "KEY_W", 0x1A, 0x57, "W"},
    {18, "KEY_E", 0x08, 0x45, "E"},
    {19, "KEY_R", 0x15, 0x52, "R"},
    {20, "KEY_T", 0x17, 0x54, "T"},
    {21, "KEY_Y", 0x1C, 0x59, "Y"},
    {22, "KEY_U", 0x18, 0x55, "U"},
    {23, "KEY_I", 0x0C, 0x49, "I"},
    {24, "KEY_O", 0x12, 0x4F, "O"},
    {25, "KEY_P", 0x13, 0x50, "P"},
    {26, "KEY_LEFTBRACE", 0x2F, 0xDB, "["},
    {27, "KEY_RIGHTBRACE", 0x30, 0xDD, "]"},
    {28, "KEY_ENTER", 0x28, 0x0D, "Enter"},
    {29, "KEY_LEFTCTRL", 0xE0, 0xA2, "Ctrl"},
    {30, "KEY_A", 0x04, 0x41, "A"},
    {31, "KEY_S", 0x16, 0x53, "S"},
    {32, "KEY_D", 0x07, 0x44, "D"},
    {33, "KEY_F", 0x09, 0x46, "F"},
    {34, "KEY_G", 0x0A, 0x47, "G"},
    {35, "KEY_H", 0x0B, 0x48, "H"},
    {36, "KEY_J", 0x0D, 0x4A, "J"},
    {37, "KEY_K", 0x0E, 0x4B, "K"},
    {38, "KEY_L", 0x0F, 0x4C, "L"},
    {39, "KEY_SEMICOLON", 0x33, 0xBA, ";"},
    {40, "KEY_APOSTROPHE", 0x34, 0xDE, "'"},
    {41, "KEY_GRAVE", 0x35, 0xC0, "`"},
    {42, "KEY_LEFTSHIFT", 0xE1, 0xA0, "Shift"},
    {43, "KEY_BACKSLASH", 0x31, 0xDC, "\\"},
    {44, "KEY_Z", 0x1D, 0x5A, "Z"},
    {45, "KEY_X", 0x1B, 0x58, "X"},
    {46, "KEY_C", 0x06, 0x43, "C"},
    {47, "KEY_V", 0x19, 0x56, "V"},
    {48, "KEY_B", 0x05, 0x42, "B"},
    {49, "KEY_N", 0x11, 0x4E, "N"},
    {50, "KEY_M", 0x10, 0x4D, "M"},
    {51, "KEY_COMMA", 0x36, 0xBC, ","},
    {52, "KEY_DOT", 0x37, 0xBE, "."},
    {53, "KEY_SLASH", 0x38, 0xBF, "/"},
    {54, "KEY_RIGHTSHIFT", 0xE5, 0xA1, "RShift"},
    {55, "KEY_KPASTERISK", 0x55, 0x6A, "Num *"},
    {56, "KEY_LEFTALT", 0xE2, 0xA4, "Alt"},
    {57, "KEY_SPACE", 0x2C, 0x20, "Space"},
    {58, "KEY_CAPSLOCK", 0x39, 0x14, "Caps Lock"},
    {59, "KEY_F1", 0x3A, 0x70, "F1"},
    {60, "KEY_F2", 0x3B, 0x71, "F2"},
    {61, "KEY_F3", 0x3C, 0x72, "F3"},
    {62, "KEY_F4", 0x3D, 0x73, "F4"},
    {63, "KEY_F5", 0x3E, 0x74, "F5"},
    {64, "KEY_F6", 0x3F, 0x75, "F6"},
    {65, "KEY_F7", 0x40, 0x76, "F7"},
    {66, "KEY_F8", 0x41, 0x77, "F8"},
    {67, "KEY_F9", 0x42, 0x78, "F9"},
    {68, "KEY_F10", 0x43, 0x79, "F10"},
    {69, "KEY_NUMLOCK", 0x53, 0x90, "Num Lock"},
    {70, "KEY_SCROLLLOCK", 0x47, 0x91, "Scroll Lock"},
    {71, "KEY_KP7", 0x5F, 0x67, "Num 7"},
    {72, "KEY_KP8", 0x60, 0x68, "Num 8"},
    {73, "KEY_KP9", 0x61, 0x69, "Num 9"},
    {74, "KEY_KPMINUS", 0x56, 0x6D, "Num -"},
    {75, "KEY_KP4", 0x5C, 0x64, "Num 4"},
    {76, "KEY_KP5", 0x5D, 0x65, "Num 5"},
    {77, "KEY_KP6", 0x5E, 0x66, "Num 6"},
    {78, "KEY_KPPLUS", 0x57, 0x6B, "Num +"},
    {79, "KEY_KP1", 0x59, 0x61, "Num 1"},
    {80, "KEY_KP2", 0x5A, 0x62, "Num 2"},
    {81, "KEY_KP3", 0x5B, 0x63, "Num 3"},
    {82, "KEY_KP0", 0x62, 0x60, "Num 0"},
    {83, "KEY_KPDOT", 0x63, 0x6E, "Num Del"},
    // The ISO key between left Shift and Z. Its virtual key (226) is the stored value of left Alt,
    // so a macro cannot hold it: it has none here, and only the key test shows it.
    {86, "KEY_102ND", 0x64, 0, "\\"},
    {87, "KEY_F11", 0x44, 0x7A, "F11"},
    {88, "KEY_F12", 0x45, 0x7B, "F12"},
    // The JIS Ro key: Windows gives it virtual key 226 as well, so no macro holds it either.
    {89, "KEY_RO", 0x87, 0, "Ro"},
    {92, "KEY_HENKAN", 0x8A, 0x8A, "\u5909\u63DB"},
    {93, "KEY_KATAKANAHIRAGANA", 0x88, 0x88, "\u304B\u306A"},
    {94, "KEY_MUHENKAN", 0x8B, 0x8B, "\u7121\u5909\u63DB"},
    // Keypad Enter is the separator key, as the keyboard hook of Windows reports it.
    {96, "KEY_KPENTER", 0x58, 0x6C, "Num Enter"},
    {97, "KEY_RIGHTCTRL", 0xE4, 0xA3, "RCtrl"},
    {98, "KEY_KPSLASH", 0x54, 0x6F, "Num /"},
    {99, "KEY_SYSRQ", 0x46, 0x2C, "Print Screen"},
    {100, "KEY_RIGHTALT", 0xE6, 0xA5, "RAlt"},
    {102, "KEY_HOME", 0x4A, 0x24, "Home"},
    {103, "KEY_UP", 0x52, 0x26, "Up"},
    {104, "KEY_PAGEUP", 0x4B, 0x21, "Page Up"},
    {105, "KEY_LEFT", 0x50, 0x25, "Left"},
    {106, "KEY_RIGHT", 0x4F, 0x27, "Right"},
    {107, "KEY_END", 0x4D, 0x23, "End"},
    {108, "KEY_DOWN", 0x51, 0x28, "Down"},
    {109, "KEY_PAGEDOWN", 0x4E, 0x22, "Page Down"},
    {110, "KEY_INSERT", 0x49, 0x2D, "Insert"},
    {111, "KEY_DELETE", 0x4C, 0x2E, "Delete"},
    {113, "KEY_MUTE", 0xE2, 0xAD, "Vol Mute", true},
    {114, "KEY_VOLUMEDOWN", 0xEA, 0xAE, "Vol Down", true},
    {115, "KEY_VOLUMEUP", 0xE9, 0xAF, "Vol Up", true},
    {119, "KEY_PAUSE", 0x48, 0x13, "Pause"},
    {122, "KEY_HANGEUL", 0x90, 0x15, "\uD55C\uC601"},
    {123, "KEY_HANJA", 0x91, 0x19, "\u6F22\u5B57"},
    {124, "KEY_YEN", 0x89, 0x89, "\uFFE5"},
    {125, "KEY_LEFTMETA", 0xE3, 0x5B, "Windows"},
    {126, "KEY_RIGHTMETA", 0xE7, 0x5C, "RWindows"},
    {127, "KEY_COMPOSE", 0x65, 0x5D, "Application"},
    {128, "KEY_STOP", 0x226, 0xA9, "Web-Stop", true},
    {140, "KEY_CALC", 0x192, 0xB6, "Calculator", true},
    {155, "KEY_MAIL", 0x18A, 0xB4, "EMail", true},
    {156, "KEY_BOOKMARKS", 0x22A, 0xAB, "Web-Favorites", true},
    {157, "KEY_COMPUTER", 0x194, 0xB7, "My Computer", true},
    {158, "KEY_BACK", 0x224, 0xA6, "Web-Backward", true},
    {159, "KEY_FORWARD", 0x225, 0xA7, "Web-Forward", true},
    {163, "KEY_NEXTSONG", 0xB5, 0xB0, "Next Track", true},
    {164, "KEY_PLAYPAUSE", 0xCD, 0xB3, "Play/Pause", true},
    {165, "KEY_PREVIOUSSONG", 0xB6, 0xB1, "Prev Track", true},
    {166, "KEY_STOPCD", 0xB7, 0xB2, "Stop", true},
    {172, "KEY_HOMEPAGE", 0x223, 0xAC, "Web-Home", true},
    {173, "KEY_REFRESH", 0x227, 0xA8, "Web-Refresh", true},
    {183, "KEY_F13", 0x68, 0x7C, "F13"},
    {184, "KEY_F14", 0x69, 0x7D, "F14"},
    {185, "KEY_F15", 0x6A, 0x7E, "F15"},
    {186, "KEY_F16", 0x6B, 0x7F, "F16"},
    {187, "KEY_F17", 0x6C, 0x80, "F17"},
    {188, "KEY_F18", 0x6D, 0x81, "F18"},
    {189, "KEY_F19", 0x6E, 0x82, "F19"},
    {190, "KEY_F20", 0x6F, 0x83, "F20"},
    {191, "KEY_F21", 0x70, 0x84, "F21"},
    {192, "KEY_F22", 0x71, 0x85, "F22"},
    {193, "KEY_F23", 0x72, 0x86, "F23"},
    {194, "KEY_F24", 0x73, 0x87, "F24"},
    {217, "KEY_SEARCH", 0x221, 0xAA, "Web-Search", true},
    {226, "KEY_MEDIA", 0x183, 0xB5, "Multimedia", true},
};

// Stored modifier values 224 .. 231 in usage order.
constexpr int kModifierFirst = 224;
// Values in this range are looked up by usage rather than by virtual key in KeyOfStoredValue; 224
// .. 231 are the same numbers as usages 0xE0 .. 0xE7.
constexpr int kModifierLast = 231;

} // namespace

std::span<const ScanCodeKey> ScanCodeKeys()
{
    // The whole table, in eventCode order, as a view over static storage that stays valid for the
    // program's life.
    return kKeys;
}

const ScanCodeKey* KeyOfEventCode(int eventCode)
{
    // lower_bound returns the first row whose code is not below the one sought; because the table
    // is sorted, that row is the match if there is one.
    const auto* it = std::lower_bound(std::begin(kKeys), std::end(kKeys), eventCode,
                                      [](const ScanCodeKey& key, int code) { return key.eventCode < code; });
    // The equality check turns a near miss into nullptr: code 84, which lies between 83 and 86,
    // finds the row for 86 and is rejected.
    return it != std::end(kKeys) && it->eventCode == eventCode ? it : nullptr;
}

const ScanCodeKey* KeyOfNativeScanCode(quint32 nativeScanCode)
{
    // A native scan code is taken as the event code plus kXkbKeycodeOffset; anything below the
    // offset would give a negative event code, so it is refused before subtracting.
    if (nativeScanCode < static_cast<quint32>(kXkbKeycodeOffset))
        return nullptr;
    // For example, a native code of kXkbKeycodeOffset + 30 looks up event code 30, the A key.
    return KeyOfEventCode(static_cast<int>(nativeScanCode) - kXkbKeycodeOffset);
}

const ScanCodeKey* KeyOfStoredValue(int value)
{
    // A linear scan in table order, so if two rows ever share a virtual key, the one with the
    // lower event code answers.
    for (const ScanCodeKey& key : kKeys) {
        // 224 .. 231 are read as modifier usages: 226 finds left Alt through its usage 0xE2, while
        // Mute, also at usage 0xE2, is skipped because it is a consumer key.
        const bool modifier = value >= kModifierFirst && value <= kModifierLast;
        // Every other value is compared with the virtual key, so 0x1B finds Esc (event code 1).
        if (modifier ? (!key.consumer && key.usage == value) : key.virtualKey == value)
            return &key;
    }
    // nullptr when no row matches, for example a value such as 300 that is above every virtual key
    // in the table.
    return nullptr;
}

} // namespace kx
