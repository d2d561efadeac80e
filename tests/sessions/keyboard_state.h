// What a simulated keyboard holds, decoded into words a person can compare: every key of every
// layer with what it reaches in the advanced-key and macro tables, the performance entries of a
// bank, the colour table and the settings block's option and light bytes.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kx {

class KeyPositionMap;
class SimKeyboard;

struct KeyboardState
{
    // (layer, position) -> what the key does, with the content of the slot it points to (two
    // paths may number slots differently; what the key plays must be the same).
    std::map<std::pair<int, int>, std::string> keys;
    // position -> the eight performance bytes of the bank compared.
    std::map<int, std::string> performance;
    std::string colours;
    std::string options; // settings bytes 4 .. 7 (the page-shown flag left out)
    std::string light;   // settings bytes 8 .. 16
};

// The state of keyboard; performance entries are those of `bank`.
KeyboardState ReadKeyboardState(const SimKeyboard& keyboard, int bank);

// The first difference between what the keyboard holds and what it should hold, in words
// ("layer 1, key 26 (position 17): should be DKS [..], holds DKS [..]"); empty when they agree.
// names: key code of each position, for the words.
std::string FirstDifference(const KeyboardState& should, const KeyboardState& holds,
                            const std::map<int, int>& codeOfPosition);

} // namespace kx
