// The second look at the invariant, through the keyboard itself: keys pressed all the way down
// and let go on the simulated keyboard must play what the settings say they do.
#pragma once

#include <string>

namespace kx {

class SessionRig;

// Presses up to `sample` keys of the keyboard's current layer whose settings give them a dynamic
// keystroke or a macro, starting from the key after `start` (so that successive checks go round
// the layout), and compares what the keyboard played with what the settings' row says. Empty when
// every key played what it should; else the first difference in words.
std::string CheckPlayedActions(SessionRig& rig, int start, int sample);

} // namespace kx
