// The virtual-key to HID usage table.
#include "keyboard/virtual_key_usage.h"

namespace kx {
namespace {

// A run of virtual keys that maps onto a run of usages in the same order.
struct VirtualKeyRun
{
    int firstKey;
    int lastKey;
    int firstUsage;
};

constexpr VirtualKeyRun kRuns[] = {
    {0x41, 0x5A, 4},  // A .. Z
    {0x31, 0x39, 30}, // 1 .. 9
    {112, 123, 58},   // F1 .. F12
    {124, 135, 104},  // F13 .. F24
    {97, 105, 89},    // keypad 1 .. 9
    {136, 139, 136},  // international keys 2 .. 5 keep their number
};

struct VirtualKeyUsage
{
    int key;
    int usage;
};

constexpr VirtualKeyUsage kSingles[] = {
    {0x30, 39}, // 0
    {13, 40},   // Enter
    {27, 41},   // Esc
    {8, 42},    // Backspace
    {9, 43},    // Tab
    {32, 44},   // Space
    {189, 45},  // - _
    {187, 46},  // = +
    {219, 47},  // [ {
    {221, 48},  // ] }
    {220, 49},  // \ |
    {kVirtualKeyNonUsHash, 50},
    {186, 51},  // ; :
    {222, 52},  // ' "
    {192, 53},  // ` ~
    {188, 54},  // , <
    {190, 55},  // . >
    {191, 56},  // / ?
    {20, 57},   // Caps Lock
    {44, 70},   // Print Screen
    {145, 71},  // Scroll Lock
    {19, 72},   // Pause
    {45, 73},   // Insert
    {36, 74},   // Home
    {33, 75},   // Page Up
    {46, 76},   // Delete
    {35, 77},   // End
    {34, 78},   // Page Down
    {39, 79},   // Right
    {37, 80},   // Left
    {40, 81},   // Down
    {38, 82},   // Up
    {144, 83},  // Num Lock
    {111, 84},  // keypad /
    {106, 85},  // keypad *
    {109, 86},  // keypad -
    {107, 87},  // keypad +
    {108, 88},  // separator: keypad Enter
    {96, 98},   // keypad 0
    {110, 99},  // keypad decimal
    {226, 100}, // OEM 102: non-US backslash
    {93, 101},  // Apps
    {0x15, 144}, // Hangul / English (LANG1)
    {0x19, 145}, // Hanja (LANG2)
    {162, 224}, // left Ctrl
    {160, 225}, // left Shift
    {164, 226}, // left Alt
    {91, 227},  // left Win
    {163, 228}, // right Ctrl
    {161, 229}, // right Shift
    {165, 230}, // right Alt
    {92, 231},  // right Win
    {kVirtualKeyFn, 255},
    {kPseudoVirtualKey301, 236},
    {kPseudoVirtualKey302, 235},
    // Media keys give consumer-page usages.
    {166, 0x224}, // browser back
    {167, 0x225}, // browser forward
    {168, 0x227}, // browser refresh
    {169, 0x226}, // browser stop
    {170, 0x221}, // browser search
    {171, 0x22A}, // browser favourites
    {172, 0x223}, // browser home
    {173, 0xE2},  // volume mute
    {174, 0xEA},  // volume down
    {175, 0xE9},  // volume up
    {176, 0xB5},  // next track
    {177, 0xB6},  // previous track
    {178, 0xB7},  // stop
    {179, 0xCD},  // play / pause
    {180, 0x18A}, // launch mail
    {181, 0x183}, // media select
    {182, 0x192}, // launch app 1
    {183, 0x194}, // launch app 2
};

} // namespace

int VirtualKeyToUsage(int virtualKey)
{
    for (const VirtualKeyRun& run : kRuns) {
        if (virtualKey >= run.firstKey && virtualKey <= run.lastKey) {
            return run.firstUsage + (virtualKey - run.firstKey);
        }
    }
    for (const VirtualKeyUsage& single : kSingles) {
        if (single.key == virtualKey) {
            return single.usage;
        }
    }
    return 0;
}

} // namespace kx
