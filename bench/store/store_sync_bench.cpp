// The database writes the device worker makes while it reads a keyboard's tables into the store.
#include "store/keyboard_db.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kProfile = 1;
constexpr int kLayers = 8;
constexpr int kKeys = 128;

std::vector<kx::KeyAssignmentRecord> Layer(int layer, int value)
{
    std::vector<kx::KeyAssignmentRecord> rows;
    for (int key = 0; key < kKeys; ++key)
        rows.push_back({0, kProfile, layer, key, 2, key + value, 0, 0, QStringLiteral("Key %1").arg(key)});
    return rows;
}

std::vector<kx::KeyPerfRecord> Performance(int actuation)
{
    std::vector<kx::KeyPerfRecord> rows;
    for (int key = 0; key < kKeys; ++key)
        rows.push_back({0, kProfile, key, 3, 1, actuation, 5, 5, 0, 0, 10});
    return rows;
}

std::vector<kx::UserLightColourRecord> Colours(int shift)
{
    std::vector<kx::UserLightColourRecord> rows;
    for (int key = 0; key < kKeys; ++key)
        rows.push_back({0, kProfile, kProfile, key, (key * 0x010203 + shift) & 0xFFFFFF});
    return rows;
}

// One full synchronisation: eight layers of assignments, the performance table and the colours,
// each through its bulk operation, on a file that already holds the profile's rows.
void BM_FullSynchronisationWrites(benchmark::State& state)
{
    QTemporaryDir folder;
    kx::KeyboardDB db;
    if (!db.OpenModelDatabase(folder.path(), QStringLiteral("KELVARONIX-VX20-ULTRA"))) {
        state.SkipWithError("cannot create the database");
        return;
    }
    db.InsertDefaultConfig(db.AddProfile({0, 1, QStringLiteral("Profile 1"), 0}));
    for (int layer = 0; layer < kLayers; ++layer)
        db.InsertKeyAssignments(Layer(layer, 0));
    db.InsertKeyPerf(Performance(75));
    db.AddUserLightColours(Colours(0));

    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int layer = 0; layer < kLayers; ++layer)
            db.UpdateKeyAssignments(Layer(layer, round));
        db.UpdateKeyPerf(Performance(round % 100));
        db.DeleteUserLightColours(kProfile);
        db.AddUserLightColours(Colours(round));
    }
    state.counters["rows"] = benchmark::Counter(kLayers * kKeys + 2 * kKeys, benchmark::Counter::kDefaults);
    if (db.CountKeyAssignments(kProfile) != kLayers * kKeys)
        state.SkipWithError("rows were lost");
}
BENCHMARK(BM_FullSynchronisationWrites)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
