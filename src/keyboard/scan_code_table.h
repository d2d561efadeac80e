// The keys of a Linux keyboard by their input-event code (what a native scan code is on X11 and
// Wayland, less 8): the HID usage the keyboard knows the key by, the Windows virtual-key code
// that recorded macros store, and the label a recorded key shows.
#pragma once

#include <QString>
#include <span>

namespace kx {

// X11 and Wayland (xkb) key codes are the input-event codes plus this.
inline constexpr int kXkbKeycodeOffset = 8;

struct ScanCodeKey
{
    int eventCode = 0;           // KEY_* value of <linux/input-event-codes.h>
    const char* eventName = "";  // its KEY_* name
    int usage = 0;               // keyboard-page usage, or consumer-page usage for media keys
    int virtualKey = 0;          // Windows virtual-key code (numpad keys by position); 0 for a key
                                 // whose code a macro cannot tell from another's
    const char* label = "";      // the key's name in event lists
    bool consumer = false;       // usage is on the consumer page
};

// Every key the table knows, in input-event code order.
std::span<const ScanCodeKey> ScanCodeKeys();
// The key of an input-event code; null for one the table does not know.
const ScanCodeKey* KeyOfEventCode(int eventCode);
// The key of a native scan code as Qt reports it on X11 and Wayland; null when unknown.
const ScanCodeKey* KeyOfNativeScanCode(quint32 nativeScanCode);
// The key whose virtual-key code (or stored modifier value 224 .. 231) this is; null when none.
const ScanCodeKey* KeyOfStoredValue(int value);

} // namespace kx
