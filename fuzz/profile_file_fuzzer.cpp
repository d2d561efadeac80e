// Fuzz target for profile files: any bytes read as a profile file; whatever is accepted is
// imported into a scratch database, exported, and the export must import again to the same rows.
#include "features/profile_files/profile_file.h"
#include "store/keyboard_db.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {

// Any broken rule traps, so the fuzzer records the input as a crash.
void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The keys the scratch keyboard has, on every layer the fuzzer is likely to name.
constexpr int kKeys[] = {0x04, 0x05, 0x07, 0x16, 0x1A, 0x2C};

// Builds an empty profile to import into: 3 layers × 6 keys gives 18 assignment rows, plus 6
// performance rows and 4 light rows (modes 0 to 3). It returns the id that AddProfile gave.
int NewProfile(kx::KeyboardDB& db)
{
    kx::ProfileRecord record;
    record.type = 1;
    const int profile = db.AddProfile(record);
    std::vector<kx::KeyAssignmentRecord> keys;
    std::vector<kx::KeyPerfRecord> perf;
    for (int layer = 0; layer < 3; ++layer) {
        for (int code : kKeys) {
            kx::KeyAssignmentRecord key;
            key.profile = profile;
            key.fnLayer = layer;
            key.keyCode = code;
            keys.push_back(key);
        }
    }
    for (int code : kKeys) {
        kx::KeyPerfRecord row;
        row.profile = profile;
        row.keyCode = code;
        perf.push_back(row);
    }
    db.InsertKeyAssignments(keys);
    db.InsertKeyPerf(perf);
    for (int mode = 0; mode < 4; ++mode) {
        kx::LightRecord light;
        light.profile = profile;
        light.mode = mode;
        db.AddLight(light);
    }
    return profile;
}

// Creates the profile and writes the file's content into it as one transaction. It returns 0 when
// the transaction reports failure, so callers never get the id of a partly filled profile.
int Import(kx::KeyboardDB& db, const kx::ProfileFileContent& content)
{
    int profile = 0;
    const bool done = db.RunTransaction([&] {
        profile = NewProfile(db);
        // The profile check comes first, so content is never written under an id of 0 or less.
        return profile > 0 && kx::WriteProfileContent(db, profile, content, nullptr);
    });
    return done ? profile : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    kx::ProfileFileContent content;
    if (!kx::ReadProfileBytes(bytes, content, nullptr))
        return 0;

    // The folder is static so one folder serves every input in the process. Each input's database
    // is deleted at the end, so the next input starts empty.
    static QTemporaryDir folder;
    kx::KeyboardDB db;
    Check(db.OpenModelDatabase(folder.path(), QStringLiteral("fuzz")));
    const int first = Import(db, content);
    // Any content the reader accepts must also import.
    Check(first > 0);
    const QByteArray exported = kx::ProfileFileBytes(db, first, content.name);

    kx::ProfileFileContent again;
    // What the program exports must read back.
    Check(kx::ReadProfileBytes(exported, again, nullptr));
    const int second = Import(db, again);
    Check(second > 0);
    // The second import's export is the first one's, but for the ids the database gave out.
    kx::ProfileFileContent third;
    Check(kx::ReadProfileBytes(kx::ProfileFileBytes(db, second, content.name), third, nullptr));
    // Each kind of row must come back in the same number.
    Check(third.keys.size() == again.keys.size() && third.performance.size() == again.performance.size() &&
          third.colours.size() == again.colours.size() && third.lights.size() == again.lights.size() &&
          third.advancedKeys.size() == again.advancedKeys.size() && third.macros.size() == again.macros.size());
    // Rows are matched by position, so order must survive too. The profile field is left out
    // because each import gets a new id.
    for (std::size_t i = 0; i < again.keys.size(); ++i) {
        const kx::KeyAssignmentRecord& a = again.keys[i];
        const kx::KeyAssignmentRecord& b = third.keys[i];
        Check(a.fnLayer == b.fnLayer && a.keyCode == b.keyCode && a.macroType == b.macroType &&
              a.macroValue2 == b.macroValue2 && a.macroValue3 == b.macroValue3);
    }
    for (std::size_t i = 0; i < again.colours.size(); ++i)
        Check(again.colours[i].keyCode == third.colours[i].keyCode && again.colours[i].keyRgb == third.colours[i].keyRgb);
    // The database is closed before its files are deleted.
    db.CloseDatabase();
    db.DeleteModelDatabase(folder.path(), QStringLiteral("fuzz"));
    return 0;
}
