// The rules of the performance page that need no widgets: which rapid-trigger values the
// switches and sliders give, what the page shows for a clicked key, and the store's values shown
// on the keyboard picture.
#pragma once

#include "keyboard/key_item.h"

#include <vector>

namespace kx {

class KeyPerfStore;
class KeyboardModel;

struct RapidTriggerChoice
{
    int mode = 0; // 0 off, 1 rapid trigger, 2 continuous
    int press = 0;
    int release = 0;
    bool operator==(const RapidTriggerChoice&) const = default;
};

// Continuous wins over plain rapid trigger; one sensitivity for both unless separate.
RapidTriggerChoice ChooseRapidTrigger(bool rapidTrigger, bool continuous, bool separate, int single, int press,
                                      int release);

// What the page's controls show for a key.
struct KeyShown
{
    int actuation = 0;
    int switchType = 0;
    bool rapidTrigger = false;
    bool separate = false; // press and release differ
    int single = 0;        // the one-sensitivity slider
    int press = 0;
    int release = 0;
    bool deadZones = false;
    int top = 0;
    int bottom = 0;
};
KeyShown ShownForKey(const KeyPerfInfo& perf);

// Puts every stored row of the profile into the picture, clamped to the value ranges; returns
// the number of keys shown.
int LoadRowsIntoPicture(KeyPerfStore& keyPerf, int profile, KeyboardModel& picture);

} // namespace kx
