// The held keys of the key check.
#include "features/advanced/key_check.h"

#include "keyboard/virtual_key_usage.h"

namespace kx {

namespace {

// Generic modifier virtual keys and their left-hand forms.
constexpr int kVirtualShift = 0x10;
constexpr int kVirtualControl = 0x11;
constexpr int kVirtualAlt = 0x12;
constexpr int kVirtualLeftShift = 0xA0;
constexpr int kVirtualLeftControl = 0xA2;
constexpr int kVirtualLeftAlt = 0xA4;

// Generic Shift, Ctrl and Alt become their left-hand forms, so a generic press and a left-hand
// press count as one held key.
int LeftHandForm(int virtualKey)
{
    switch (virtualKey) {
    case kVirtualShift:
        return kVirtualLeftShift;
    case kVirtualControl:
        return kVirtualLeftControl;
    case kVirtualAlt:
        return kVirtualLeftAlt;
    default:
        return virtualKey;
    }
}

} // namespace

int KeyCheck::KeyCodeOf(int virtualKey)
{
    return VirtualKeyToUsage(LeftHandForm(virtualKey));
}

int KeyCheck::Press(int virtualKey)
{
    const int code = KeyCodeOf(virtualKey);
    // A key code of 0, or a failed insert (the key is held already, as on auto-repeat), reports no
    // change.
    if (code == 0 || !m_held.insert(code).second)
        return 0;
    return code;
}

int KeyCheck::Release(int virtualKey)
{
    const int code = KeyCodeOf(virtualKey);
    // Erasing reports whether the key was held, so a release never seen pressed gives 0.
    return m_held.erase(code) > 0 ? code : 0;
}

} // namespace kx
