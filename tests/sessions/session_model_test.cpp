// Whole sessions against the invariant: after any sequence of user operations, once the program
// rests, the simulated keyboard holds what a clean apply of the active profile to a keyboard fresh
// from the factory gives. Sequences are drawn from seeds; a failing one is shrunk to a shortest
// failing sequence and printed (and kept, where a folder is named for it); kept cases in cases/
// are replayed. KX_SESSION_SOAK_SECONDS runs sequences for that long instead (scripts/soak.sh).
#include "sessions/played_check.h"
#include "sessions/session_rig.h"
#include "sessions/session_steps.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>

namespace kx {
namespace {

constexpr int kModels[] = {101, 102, 103};

struct Outcome
{
    int failedAfter = -1; // the step after which the keyboard disagreed; -1: it never did
    std::string difference;
    int steps = 0;
};

std::map<int, int> CodeOfPosition(SessionRig& rig)
{
    std::map<int, int> codes;
    for (int position = 0; position < 128; ++position) {
        const int code = rig.keyProfiles.keys.Positions().CodeAt(position);
        if (code > 0)
            codes[position] = code;
    }
    return codes;
}

// Keys pressed on the keyboard after each step, to hear what they play.
constexpr int kKeysPressedPerCheck = 3;

// The performance banks the keyboard is not on: nothing the program does may change them; only
// a factory reset does, and each model's keyboard has banks of its own.
class OtherBanks
{
public:
    // Empty when every bank but the active one holds what it held after the last step.
    std::string Check(SessionRig& rig, const SessionStep* step)
    {
        const bool resets = step != nullptr && (step->kind == "factoryreset" || step->kind == "model");
        std::map<int, std::string>& seen = m_seen[rig.ModelId()];
        if (resets)
            seen.clear();
        const int active = rig.KeyboardBank();
        std::string fault;
        for (int bank = 0; bank < kBanks && fault.empty(); ++bank) {
            const std::string bytes = BankBytes(rig, bank);
            const auto it = seen.find(bank);
            if (bank != active && it != seen.end() && it->second != bytes)
                fault = "performance bank " + std::to_string(bank) + " changed while the keyboard was on bank " +
                        std::to_string(active);
        }
        for (int bank = 0; bank < kBanks; ++bank)
            seen[bank] = BankBytes(rig, bank);
        return fault;
    }

private:
    static constexpr int kBanks = 4;

    static std::string BankBytes(SessionRig& rig, int bank)
    {
        std::string bytes;
        for (const auto& [position, entry] : ReadKeyboardState(rig.Keyboard(), bank).performance)
            bytes += entry;
        return bytes;
    }

    std::map<int, std::map<int, std::string>> m_seen; // by model, then bank
};

// Empty when the keyboard holds what it should. `checks` counts the checks of the sequence (the
// keys pressed go round the layout with it).
std::string CheckInvariant(SessionRig& rig, OtherBanks& banks, const SessionStep* step, int checks)
{
    if (!rig.Plugged())
        return "the keyboard is not plugged in after the step";
    KeyboardState should;
    std::string why;
    if (!rig.ShouldHold(should, why))
        return why;
    const KeyboardState holds = ReadKeyboardState(rig.Keyboard(), rig.KeyboardBank());
    if (std::string difference = FirstDifference(should, holds, CodeOfPosition(rig)); !difference.empty())
        return difference;
    if (std::string changed = banks.Check(rig, step); !changed.empty())
        return changed;
    return CheckPlayedActions(rig, checks * kKeysPressedPerCheck, kKeysPressedPerCheck);
}

// Runs the steps on a fresh program and keyboard, checking after each one.
Outcome Replay(int modelId, const std::vector<SessionStep>& steps)
{
    test::TempFolder folder;
    SessionRig rig(folder.Path(), modelId);
    OtherBanks banks;
    Outcome outcome;
    if (std::string start = CheckInvariant(rig, banks, nullptr, 0); !start.empty()) {
        outcome.failedAfter = 0;
        outcome.difference = "before any step: " + start;
        return outcome;
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        RunStep(rig, steps[i]);
        ++outcome.steps;
        if (std::string difference = CheckInvariant(rig, banks, &steps[i], outcome.steps); !difference.empty()) {
            outcome.failedAfter = static_cast<int>(i) + 1;
            outcome.difference = difference;
            return outcome;
        }
    }
    return outcome;
}

// A sequence drawn from the seed, run as it is drawn; stops at the first disagreement.
Outcome RunDrawn(int modelId, unsigned seed, int length, std::vector<SessionStep>& steps)
{
    test::TempFolder folder;
    SessionRig rig(folder.Path(), modelId);
    std::mt19937 random(seed);
    OtherBanks banks;
    Outcome outcome;
    if (std::string start = CheckInvariant(rig, banks, nullptr, 0); !start.empty()) {
        outcome.failedAfter = 0;
        outcome.difference = "before any step: " + start;
        return outcome;
    }
    for (int i = 0; i < length; ++i) {
        steps.push_back(DrawStep(random, rig));
        RunStep(rig, steps.back());
        ++outcome.steps;
        if (std::string difference = CheckInvariant(rig, banks, &steps.back(), outcome.steps); !difference.empty()) {
            outcome.failedAfter = i + 1;
            outcome.difference = difference;
            return outcome;
        }
    }
    return outcome;
}

// A shortest sequence that still fails: chunks, then single steps, are left out while the rest
// still fails (delta debugging).
std::vector<SessionStep> Shrink(int modelId, std::vector<SessionStep> steps, Outcome& last)
{
    for (std::size_t chunk = steps.size() / 2; chunk >= 1; chunk /= 2) {
        bool removed = true;
        while (removed) {
            removed = false;
            for (std::size_t start = 0; start < steps.size() && steps.size() > 1; start += chunk) {
                std::vector<SessionStep> shorter = steps;
                shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(start),
                              shorter.begin() + static_cast<std::ptrdiff_t>(std::min(steps.size(), start + chunk)));
                const Outcome outcome = Replay(modelId, shorter);
                if (outcome.failedAfter >= 0) {
                    steps = std::vector<SessionStep>(shorter.begin(), shorter.begin() + outcome.failedAfter);
                    last = outcome;
                    removed = true;
                    break;
                }
            }
        }
        if (chunk == 1)
            break;
    }
    return steps;
}

std::string CaseText(int modelId, unsigned seed, const std::vector<SessionStep>& steps, const Outcome& outcome)
{
    std::string text = "# seed " + std::to_string(seed) + ": " + outcome.difference + "\nmodel " +
                       std::to_string(modelId) + "\n";
    for (const SessionStep& step : steps)
        text += StepText(step) + "\n";
    return text;
}

// Shrinks a failing sequence, keeps it where KX_SESSION_KEEP_DIR names a folder, and says it.
std::string Report(int modelId, unsigned seed, std::vector<SessionStep> steps, Outcome outcome)
{
    steps.resize(static_cast<std::size_t>(std::max(outcome.failedAfter, 0)));
    steps = Shrink(modelId, steps, outcome);
    const std::string text = CaseText(modelId, seed, steps, outcome);
    const QString keep = qEnvironmentVariable("KX_SESSION_KEEP_DIR");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        std::ofstream(QDir(keep).filePath(QStringLiteral("seed-%1.txt").arg(seed)).toStdString()) << text;
    }
    return text;
}

struct KeptCase
{
    std::string name;
    int modelId = 101;
    std::vector<SessionStep> steps;
};

std::vector<KeptCase> KeptCases()
{
    std::vector<KeptCase> cases;
    const QDir folder(QStringLiteral(KX_SESSION_CASES_DIR));
    for (const QString& name : folder.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        std::ifstream file(folder.filePath(name).toStdString());
        KeptCase kept;
        kept.name = name.toStdString();
        std::string line;
        while (std::getline(file, line)) {
            if (line.rfind("model ", 0) == 0) {
                kept.modelId = std::stoi(line.substr(6));
                continue;
            }
            SessionStep step;
            if (ParseStep(line, step))
                kept.steps.push_back(step);
        }
        cases.push_back(kept);
    }
    return cases;
}

// The fixed seeds ctest runs: a few sequences per model, each long enough to mix every page.
constexpr unsigned kFirstSeed = 1;
constexpr int kSequencesPerModel = 3;
constexpr int kStepsPerSequence = 40;

TEST(WholeSessions, FixedSeedsKeepTheKeyboardAsTheSettingsSay)
{
    int steps = 0;
    unsigned seed = kFirstSeed;
    for (int modelId : kModels) {
        for (int n = 0; n < kSequencesPerModel; ++n, ++seed) {
            std::vector<SessionStep> drawn;
            const Outcome outcome = RunDrawn(modelId, seed, kStepsPerSequence, drawn);
            steps += outcome.steps;
            if (outcome.failedAfter >= 0)
                ADD_FAILURE() << "a session went wrong; shortest sequence:\n" << Report(modelId, seed, drawn, outcome);
        }
    }
    std::printf("%d steps\n", steps);
}

TEST(WholeSessions, KeptCasesStayMended)
{
    for (const KeptCase& kept : KeptCases()) {
        const Outcome outcome = Replay(kept.modelId, kept.steps);
        EXPECT_LT(outcome.failedAfter, 0) << kept.name << " after step " << outcome.failedAfter << ": "
                                          << outcome.difference;
    }
}

// Runs for KX_SESSION_SOAK_SECONDS (skipped without it) and says how far it got.
TEST(WholeSessions, Soak)
{
    const int seconds = qEnvironmentVariableIntValue("KX_SESSION_SOAK_SECONDS");
    if (seconds <= 0)
        GTEST_SKIP() << "set KX_SESSION_SOAK_SECONDS (scripts/soak.sh)";
    std::random_device device;
    unsigned seed = qEnvironmentVariableIsSet("KX_SESSION_SEED") ? qEnvironmentVariableIntValue("KX_SESSION_SEED")
                                                                 : device();
    QElapsedTimer timer;
    timer.start();
    int sequences = 0, steps = 0, faults = 0;
    while (timer.elapsed() < seconds * 1000LL) {
        const int modelId = kModels[seed % 3];
        std::vector<SessionStep> drawn;
        const Outcome outcome = RunDrawn(modelId, seed, 60, drawn);
        ++sequences;
        steps += outcome.steps;
        if (outcome.failedAfter >= 0) {
            ++faults;
            ADD_FAILURE() << Report(modelId, seed, drawn, outcome);
        }
        ++seed;
    }
    std::printf("soak: %d sequences, %d steps, %d faults in %lld s\n", sequences, steps, faults,
                timer.elapsed() / 1000);
}

} // namespace
} // namespace kx
