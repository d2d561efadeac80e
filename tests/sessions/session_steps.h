// The user's operations of the whole-session test: drawn at random from a seed, written as one
// line of words each (the kept cases are such lines), and carried out on a SessionRig through the
// entry points the pages and the command-line tool use.
#pragma once

#include <random>
#include <string>
#include <vector>

namespace kx {

class SessionRig;

struct SessionStep
{
    std::string kind; // "remap", "dks", "bank", ... (see StepKinds)
    std::vector<int> values;
};

// Every kind of step, in the order a kept case names them.
const std::vector<std::string>& StepKinds();

// A step drawn at random for the rig as it is now (its keys, layers, macros, profiles).
SessionStep DrawStep(std::mt19937& random, SessionRig& rig);

// "remap 1 26 4 0"; ParseStep reads it back (false for a line that is no step).
std::string StepText(const SessionStep& step);
bool ParseStep(const std::string& line, SessionStep& step);

// Carries the step out and lets the program rest afterwards.
void RunStep(SessionRig& rig, const SessionStep& step);

} // namespace kx
