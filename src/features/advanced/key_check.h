// The advanced-key page's key check: which keys the computer receives as held right now. The
// page lists a key when it goes down and drops it when it comes up; a key that repeats while
// held is listed once.
#pragma once

#include <set>

namespace kx {

class KeyCheck
{
public:
    // A key went down: the key code to append to the list, or 0 when nothing changes (the key is
    // listed already, or the virtual key has no key code).
    int Press(int virtualKey);
    // A key came up: the key code to remove from the list, or 0 when it was not listed.
    int Release(int virtualKey);
    // Forgets every held key (the list is emptied with it).
    void Forget() { m_held.clear(); }

    bool IsHeld(int keyCode) const { return m_held.contains(keyCode); }

    // The key code of a virtual key; the generic Shift, Ctrl and Alt count as the left-hand keys.
    static int KeyCodeOf(int virtualKey);

private:
    std::set<int> m_held;
};

} // namespace kx
