// The whole-session test's pace: sequences and steps per second with the check after every step,
// beside the same steps with no check (the floor the operations themselves set), and the cost of
// one check. Fixed seeds, so runs compare. Prints one line per figure.
#include "sessions/session_rig.h"
#include "sessions/session_steps.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

namespace {

constexpr int kSequences = 6;
constexpr int kSteps = 40;
constexpr int kModels[] = {101, 102, 103};

struct Pace
{
    int steps = 0;
    int checks = 0;
    double seconds = 0;
};

Pace Run(bool check)
{
    Pace pace;
    QElapsedTimer timer;
    timer.start();
    for (int n = 0; n < kSequences; ++n) {
        QTemporaryDir folder;
        kx::SessionRig rig(folder.path(), kModels[n % 3]);
        std::mt19937 random(static_cast<unsigned>(n + 1));
        for (int i = 0; i < kSteps; ++i) {
            kx::RunStep(rig, kx::DrawStep(random, rig));
            ++pace.steps;
            if (check) {
                kx::KeyboardState should;
                std::string why;
                rig.ShouldHold(should, why);
                const kx::KeyboardState holds = kx::ReadKeyboardState(rig.Keyboard(), rig.KeyboardBank());
                ++pace.checks;
            }
        }
    }
    pace.seconds = timer.nsecsElapsed() / 1e9;
    return pace;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Pace floor = Run(false);
    const Pace checked = Run(true);
    std::printf("steps alone (floor): %.1f steps/s (%d steps in %.2f s)\n", floor.steps / floor.seconds, floor.steps,
                floor.seconds);
    std::printf("steps checked:       %.1f steps/s, %.2f sequences/s (%d steps in %.2f s)\n",
                checked.steps / checked.seconds, kSequences / checked.seconds, checked.steps, checked.seconds);
    std::printf("one check:           %.1f ms\n", 1000.0 * (checked.seconds - floor.seconds) / checked.checks);
    return 0;
}
