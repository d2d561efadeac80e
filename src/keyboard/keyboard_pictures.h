// The keyboard pictures the layout loader fills, one for each page that shows the keyboard: the
// custom-key page's (which the key logic labels), the advanced-key page's (labelled too), the
// performance page's and the lighting page's. Their holder keeps them while the program runs.
#pragma once

#include "keyboard/keyboard_model.h"

#include <array>

namespace kx {

struct KeyboardPictures
{
    KeyboardModel keys;
    KeyboardModel advancedKeys;
    KeyboardModel performance;
    KeyboardModel lighting;

    std::array<KeyboardModel*, 4> All() { return {&keys, &advancedKeys, &performance, &lighting}; }
};

} // namespace kx
