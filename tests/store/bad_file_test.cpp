// Settings files that cannot keep settings: the program keeps running, operations fail, the user
// is told once.
#include "store_test_util.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kx::test {
namespace {

// Makes a file refuse writes, or a folder refuse new, renamed and removed entries, even for root
// (immutable flag); undone when it goes out of scope.
class ImmutablePath
{
public:
    // The flag is set in the constructor and only cleared by the destructor if setting it worked,
    // so a failed attempt leaves the file as it was.
    explicit ImmutablePath(const QString& path) : m_path(path.toLocal8Bit()) { m_set = SetFlag(true); }
    ~ImmutablePath()
    {
        if (m_set)
            SetFlag(false);
    }
    bool IsSet() const { return m_set; }

private:
    // Reads the inode flags, changes only the immutable bit and writes them back, so other flags
    // are kept. If the file can't be opened or either ioctl fails, the result is false. The
    // setting ioctl is skipped when the read failed.
    bool SetFlag(bool on)
    {
        const int fd = ::open(m_path.constData(), O_RDONLY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }
    QByteArray m_path;
    bool m_set = false;
};

// A folder in which no entry can be created, renamed or removed: the immutable flag, which stops
// root as well, or else, for an ordinary user, taking away the write permission.
class UnwritableFolder
{
public:
    // Tries the immutable flag first. If that fails and the process is not root, it drops the
    // owner's write permission instead. Root ignores permission bits, so for root that fallback
    // would not hold the folder shut.
    explicit UnwritableFolder(const QString& path) : m_path(path), m_immutable(path)
    {
        if (!m_immutable.IsSet() && ::geteuid() != 0)
            m_readOnly = QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    }
    // Write permission is restored only if it was taken away here. The member m_immutable then
    // clears its own flag when it is destroyed, after this body has run.
    ~UnwritableFolder()
    {
        if (m_readOnly)
            QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool IsSet() const { return m_immutable.IsSet() || m_readOnly; }

private:
    QString m_path;
    ImmutablePath m_immutable;
    bool m_readOnly = false;
};

const QString kFileName = QStringLiteral("KELVARONIX-VX20-ULTRA_datav4.db");
// About 9200 bytes of text, more than enough not to be read as a database file.
const QByteArray kGarbage = QByteArray("these are not settings\n").repeated(400);

// A fixed time, so the set-aside name can be checked exactly.
QDateTime SetAsideTime()
{
    return QDateTime(QDate(2026, 12, 13), QTime(18, 15, 0));
}

// The names in the folder of path, sorted.
QStringList FilesBeside(const QString& path)
{
    // Hidden and system entries are listed too, so no leftover file escapes the comparison.
    // Sorting by name makes two listings comparable.
    return QDir(QFileInfo(path).absolutePath())
        .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Creates a healthy file for the model, then lets the case spoil it.
QString CreateHealthyFile(const TempFolder& folder)
{
    // Eight profiles, each with its default config and 128 key assignments. Later cases expect
    // ListProfiles to return 8. The store is closed before returning, so the whole file is on disk
    // before a case spoils it.
    KeyboardDB db;
    db.OpenModelDatabase(folder.Path(), kModelName);
    for (int p = 1; p <= 8; ++p) {
        db.InsertDefaultConfig(db.AddProfile({0, 1, QStringLiteral("Profile %1").arg(p), 0}));
        std::vector<KeyAssignmentRecord> keys;
        for (int k = 0; k < 128; ++k)
            keys.push_back({0, p, 0, k, 2, k, 0, 0, QStringLiteral("key %1").arg(k)});
        db.InsertKeyAssignments(keys);
    }
    db.CloseDatabase();
    return KeyboardDB::ModelDatabasePath(folder.Path(), kModelName);
}

// One way to spoil the file, with what the store should do afterwards: whether opening succeeds,
// which problem is reported, and whether reads, writes and setting aside work.
struct BadFileCase
{
    const char* name;
    // Spoils the model's file (or its folder); returns false when this machine cannot do it.
    std::function<bool(const TempFolder&, std::unique_ptr<ImmutablePath>&)> spoil;
    bool opens;
    StoreProblem problem;
    bool readsWork;
    bool writesWork;    // to the tables the file still has
    bool setAsideMends; // a fresh file in its place cures the problem
};

// The spoil functions treat a non-empty path returned by WriteFile, and an Exec result of 0, as
// success. ReadOnly keeps its guard in the test's unique_ptr, so the file stays immutable until
// the test ends. FolderCannotBeCreated puts a plain file where the db folder must go.
const BadFileCase kBadFiles[] = {
    {"NotADatabase",
     [](const TempFolder& f, auto&) {
         return !f.WriteFile(QStringLiteral("db/") + kFileName, kGarbage).isEmpty();
     },
     true, StoreProblem::NotADatabase, false, false, true},
    {"Truncated",
     [](const TempFolder& f, auto&) {
         QFile file(CreateHealthyFile(f));
         return file.resize(file.size() / 3);
     },
     true, StoreProblem::Damaged, false, false, true},
    {"LacksATable",
     [](const TempFolder& f, auto&) {
         return RawFile(CreateHealthyFile(f)).Exec("DROP TABLE t_macro_data; DROP TABLE t_musiclayer_data") ==
                0;
     },
     true, StoreProblem::MissingTable, true, true, true},
    {"ReadOnly",
     [](const TempFolder& f, std::unique_ptr<ImmutablePath>& guard) {
         guard = std::make_unique<ImmutablePath>(CreateHealthyFile(f));
         return guard->IsSet();
     },
     true, StoreProblem::ReadOnly, true, false, false},
    {"FolderCannotBeCreated",
     [](const TempFolder& f, auto&) {
         return !f.WriteFile(QStringLiteral("db"), "a file, not a folder").isEmpty();
     },
     false, StoreProblem::CannotOpen, false, false, false},
};

// Lets gtest print a failing case by its name.
void PrintTo(const BadFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class StoreBadFile : public ::testing::TestWithParam<BadFileCase>
{
};

TEST_P(StoreBadFile, OperationsFailAndTheUserIsToldOnce)
{
    const BadFileCase& c = GetParam();
    TempFolder folder;
    std::unique_ptr<ImmutablePath> guard;
    if (!c.spoil(folder, guard))
        GTEST_SKIP() << "this machine cannot prepare the file";

    KeyboardDB db;
    std::vector<StoreFailure> told;
    // The handler may use the database: it is called outside the lock.
    db.SetFailureHandler([&](const StoreFailure& failure) {
        told.push_back(failure);
        EXPECT_TRUE(db.LastFailure().has_value());
    });
    EXPECT_EQ(db.OpenModelDatabase(folder.Path(), kModelName), c.opens);

    QString value;
    EXPECT_EQ(db.GetConfig(0, QStringLiteral("switch_type"), value), c.readsWork);
    std::vector<ProfileRecord> profiles;
    EXPECT_EQ(db.ListProfiles(profiles), c.readsWork ? 8 : 0);

    // Inserts that fail never return something that could pass for a new id.
    EXPECT_EQ(db.NewMacro(QStringLiteral("M 1")), 0);
    EXPECT_EQ(db.AddMusicLayer(1, QStringLiteral("music"), 1), 0);
    EXPECT_EQ(db.SetConfig(0, QStringLiteral("tick_rate"), 3), c.writesWork);
    EXPECT_EQ(db.AddProfile({0, 1, QStringLiteral("new"), 0}) > 0, c.writesWork);
    EXPECT_EQ(db.AddMacroEvent({0, 1, 1, 0, QStringLiteral("A"), 4, 0}) > 0, c.writesWork);
    EXPECT_EQ(db.UpdateKeyAssignments({{0, 1, 0, 4, 3, 1, 0, 0, QStringLiteral("M1")}}), c.writesWork);

    // Many operations failed, but the user is told only once, with the model file's path and a
    // problem that has a text.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].problem, c.problem) << told[0].detail.toStdString();
    EXPECT_EQ(told[0].path, KeyboardDB::ModelDatabasePath(folder.Path(), kModelName));
    EXPECT_NE(StoreProblemTextId(told[0].problem), 0);
    // Once the handler has been told, no notice is left waiting to be taken.
    EXPECT_FALSE(db.TakeFailureNotice().has_value());
}

// The user agrees to start afresh: a bad file is kept beside under a dated name and a new file
// takes its place; a problem that a new file would not cure leaves everything where it was.
TEST_P(StoreBadFile, SettingAsideKeepsTheFileAndStartsAfresh)
{
    const BadFileCase& c = GetParam();
    TempFolder folder;
    std::unique_ptr<ImmutablePath> guard;
    if (!c.spoil(folder, guard))
        GTEST_SKIP() << "this machine cannot prepare the file";
    const QString path = KeyboardDB::ModelDatabasePath(folder.Path(), kModelName);
    // The bad bytes and the folder's listing are kept, so a refused set-aside can be shown to have
    // changed nothing.
    const QByteArray badBytes = TempFolder::ReadFile(path);
    const QStringList filesBefore = FilesBeside(path);

    KeyboardDB db;
    std::vector<StoreFailure> told;
    db.SetFailureHandler([&](const StoreFailure& failure) { told.push_back(failure); });
    db.OpenModelDatabase(folder.Path(), kModelName);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(db.CanSetAsideDamagedFile(), c.setAsideMends);

    // Starts as "stale", so a refused set-aside can be seen to clear it.
    QString setAside = QStringLiteral("stale");
    const bool mended = db.SetAsideDamagedFile(told[0].path, &setAside, SetAsideTime());
    ASSERT_EQ(mended, c.setAsideMends);
    if (!mended) {
        EXPECT_TRUE(setAside.isEmpty());
        EXPECT_EQ(FilesBeside(path), filesBefore);
        EXPECT_EQ(TempFolder::ReadFile(path), badBytes);
        ASSERT_TRUE(db.LastFailure().has_value());
        EXPECT_EQ(db.LastFailure()->problem, c.problem);
        return;
    }

    // The old file is kept, byte for byte, beside the new one.
    EXPECT_EQ(setAside, path + QStringLiteral(".damaged-2026-12-13-181500"));
    EXPECT_EQ(FilesBeside(path), QStringList({kFileName, QFileInfo(setAside).fileName()}));
    EXPECT_EQ(TempFolder::ReadFile(setAside), badBytes);
    EXPECT_FALSE(db.LastFailure().has_value());
    EXPECT_FALSE(db.CanSetAsideDamagedFile());

    // The new file holds what a first start creates, and takes changes at once.
    TempFolder firstStart;
    {
        KeyboardDB other;
        ASSERT_TRUE(other.OpenModelDatabase(firstStart.Path(), kModelName));
    }
    const RawFile fresh(path);
    const RawFile expected(KeyboardDB::ModelDatabasePath(firstStart.Path(), kModelName));
    for (const char* sql : {"SELECT type, name, sql FROM sqlite_master ORDER BY name",
                            "SELECT * FROM t_config_data ORDER BY config_id"})
        EXPECT_EQ(fresh.Rows(sql), expected.Rows(sql)) << sql;
    EXPECT_TRUE(db.SetConfig(0, QStringLiteral("tick_rate"), 3));
    // The fresh file has no profiles, so the first new one gets id 1.
    EXPECT_EQ(db.AddProfile({0, 1, QStringLiteral("Profile 1"), 0}), 1);

    // Later visits find the new file as it was left.
    db.CloseDatabase();
    ASSERT_TRUE(db.OpenModelDatabase(folder.Path(), kModelName));
    EXPECT_FALSE(db.LastFailure().has_value());
    EXPECT_EQ(db.GetConfigNumber(0, QStringLiteral("tick_rate")), 3);
    std::vector<ProfileRecord> profiles;
    EXPECT_EQ(db.ListProfiles(profiles), 1);

    // The old problem is forgotten, so a new one is told again.
    ASSERT_EQ(fresh.Exec("DROP TABLE t_macro_data"), 0);
    EXPECT_EQ(db.NewMacro(QStringLiteral("M 1")), 0);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].problem, StoreProblem::MissingTable);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreBadFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreFailureNotice, WaitsToBeTakenWhenNoOneListens)
{
    TempFolder folder;
    folder.WriteFile(QStringLiteral("db/KELVARONIX-VX20-ULTRA_datav4.db"), QByteArray(4096, 'z'));
    KeyboardDB db;
    db.OpenModelDatabase(folder.Path(), kModelName);
    db.SetConfig(0, QStringLiteral("tick_rate"), 1);

    // With no handler, the notice waits until it is taken, and it can be taken only once. A
    // handler set afterwards is not called about the same problem again.
    const auto notice = db.TakeFailureNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->problem, StoreProblem::NotADatabase);
    EXPECT_FALSE(db.TakeFailureNotice().has_value());
    int calls = 0;
    db.SetFailureHandler([&](const StoreFailure&) { ++calls; });
    db.SetConfig(0, QStringLiteral("tick_rate"), 2);
    EXPECT_EQ(calls, 0);
}

TEST(StoreFailureNotice, AFreshFileAfterAResetStartsClean)
{
    TempFolder folder;
    folder.WriteFile(QStringLiteral("db/KELVARONIX-VX20-ULTRA_datav4.db"), QByteArray(4096, 'z'));
    KeyboardDB db;
    int calls = 0;
    db.SetFailureHandler([&](const StoreFailure&) { ++calls; });
    db.OpenModelDatabase(folder.Path(), kModelName);
    ASSERT_EQ(calls, 1);

    // Resetting replaces the bad file with a new one and clears the remembered failure, so the
    // later writes work and tell nothing.
    ASSERT_TRUE(db.ResetModelDatabase(folder.Path(), kModelName));
    EXPECT_FALSE(db.LastFailure().has_value());
    EXPECT_TRUE(db.SetConfig(0, QStringLiteral("tick_rate"), 1));
    EXPECT_EQ(db.GetConfigNumber(0, QStringLiteral("tick_rate")), 1);
    EXPECT_EQ(calls, 1);
}

TEST(StoreFailureNotice, AResetThatCannotRemoveTheFileIsNoSuccess)
{
    TempFolder folder;
    ImmutablePath guard(CreateHealthyFile(folder));
    if (!guard.IsSet())
        GTEST_SKIP() << "this machine cannot make a file immutable";
    KeyboardDB db;
    // The immutable file can't be removed, so the reset reports failure. The store is left reading
    // the old file, which still holds the eight profiles.
    EXPECT_FALSE(db.ResetModelDatabase(folder.Path(), kModelName));
    // The old settings are still there to read.
    std::vector<ProfileRecord> profiles;
    EXPECT_EQ(db.ListProfiles(profiles), 8);
}

TEST(StoreSetAside, ARefusedRenameLeavesTheFileAndTheStoreAsTheyWere)
{
    TempFolder folder;
    const QString path = CreateHealthyFile(folder);
    ASSERT_EQ(RawFile(path).Exec("DROP TABLE t_macro_data"), 0);
    const QByteArray bytes = TempFolder::ReadFile(path);
    KeyboardDB db;
    int told = 0;
    db.SetFailureHandler([&](const StoreFailure&) { ++told; });
    db.OpenModelDatabase(folder.Path(), kModelName);
    ASSERT_EQ(told, 1);
    {
        // The folder refuses renames for the lifetime of the guard. If neither the flag nor the
        // permissions can be set, the test is skipped.
        UnwritableFolder guard(folder.FilePath(QStringLiteral("db")));
        if (!guard.IsSet())
            GTEST_SKIP() << "running as root on a file system without the immutable flag, nothing "
                            "stops a rename";
        QString setAside;
        // A refused rename returns false, leaves the name empty and the file untouched, and keeps
        // the store on the old file. The problem stays remembered without being told again.
        EXPECT_FALSE(db.SetAsideDamagedFile(path, &setAside, SetAsideTime()));
        EXPECT_TRUE(setAside.isEmpty());
        EXPECT_EQ(FilesBeside(path), QStringList{kFileName});
        EXPECT_EQ(TempFolder::ReadFile(path), bytes);
        // The old file is still in use: what it holds can be read, its problem is remembered but
        // not told twice.
        std::vector<ProfileRecord> profiles;
        EXPECT_EQ(db.ListProfiles(profiles), 8);
        EXPECT_EQ(db.NewMacro(QStringLiteral("M 1")), 0);
        EXPECT_TRUE(db.CanSetAsideDamagedFile());
        EXPECT_EQ(told, 1);
    }
    // Once the folder allows it, asking again works.
    EXPECT_TRUE(db.SetAsideDamagedFile(path));
    EXPECT_GT(db.NewMacro(QStringLiteral("M 1")), 0);
}

TEST(StoreSetAside, NoEarlierFileIsReplacedAndTheJournalGoesAlong)
{
    TempFolder folder;
    const QString path = folder.WriteFile(QStringLiteral("db/") + kFileName, kGarbage);
    // Starts with a zero byte, so the library leaves it alone rather than playing it back.
    const QByteArray journal = QByteArray(512, '\0') + "journal of the bad file";
    folder.WriteFile(QStringLiteral("db/%1-journal").arg(kFileName), journal);
    // The dated name is already taken, so the set-aside goes to the same name with -2 added. The
    // earlier file is not overwritten, and the journal moves along with the bad file.
    const QString earlier =
        folder.WriteFile(QStringLiteral("db/%1.damaged-2026-12-13-181500").arg(kFileName), "kept before");
    KeyboardDB db;
    db.OpenModelDatabase(folder.Path(), kModelName);
    ASSERT_TRUE(db.CanSetAsideDamagedFile());

    QString setAside;
    ASSERT_TRUE(db.SetAsideDamagedFile(path, &setAside, SetAsideTime()));
    EXPECT_EQ(setAside, earlier + QStringLiteral("-2"));
    EXPECT_EQ(TempFolder::ReadFile(earlier), "kept before");
    EXPECT_EQ(TempFolder::ReadFile(setAside), kGarbage);
    EXPECT_EQ(TempFolder::ReadFile(setAside + QStringLiteral("-journal")), journal);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
    // The store now answers from the fresh file, which gives 3 for switch_type.
    EXPECT_EQ(db.GetConfigNumber(0, QStringLiteral("switch_type")), 3);
    EXPECT_FALSE(db.LastFailure().has_value());
}

TEST(StoreSetAside, NamesCountUpPastEveryTakenName)
{
    const struct
    {
        const char* name;
        QStringList taken; // beside the file already
        const char* expected;
    } cases[] = {
        {"free", {}, "f.db.damaged-2026-12-13-181500"},
        {"taken", {"f.db.damaged-2026-12-13-181500"}, "f.db.damaged-2026-12-13-181500-2"},
        {"two taken",
         {"f.db.damaged-2026-12-13-181500", "f.db.damaged-2026-12-13-181500-2"},
         "f.db.damaged-2026-12-13-181500-3"},
        {"journal of that name left",
         {"f.db.damaged-2026-12-13-181500-journal"},
         "f.db.damaged-2026-12-13-181500-2"},
        {"other times do not count", {"f.db.damaged-2026-12-13-181459"}, "f.db.damaged-2026-12-13-181500"},
    };
    // Each case runs in its own folder. A name counts as taken if the file itself or its -journal
    // exists, so both push the name on to -2. A name with another time does not.
    for (const auto& c : cases) {
        TempFolder folder;
        for (const QString& name : c.taken)
            folder.WriteFile(name, "x");
        EXPECT_EQ(KeyboardDB::SetAsideName(folder.FilePath(QStringLiteral("f.db")), SetAsideTime()),
                  folder.FilePath(QLatin1String(c.expected)))
            << c.name;
    }
}

TEST(StoreSetAside, AHealthyFileOrAnotherModelsFileIsNeverMoved)
{
    TempFolder folder;
    const QString bad = folder.WriteFile(QStringLiteral("db/") + kFileName, kGarbage);
    KeyboardDB db;
    // Before any model is opened there is nothing to set aside.
    EXPECT_FALSE(db.SetAsideDamagedFile(bad)); // no model chosen yet
    db.OpenModelDatabase(folder.Path(), kModelName);
    const auto notice = db.TakeFailureNotice();
    ASSERT_TRUE(notice.has_value());

    // While the user reads the message, the worker moves on to another keyboard, whose file is fine.
    const QString otherName = QStringLiteral("KELVARONIX-VX28");
    // The notice still names the first model's file, but the store is now on a healthy file.
    // Neither that path nor the healthy one may be moved, and the store keeps working on the
    // healthy file.
    db.CloseDatabase();
    ASSERT_TRUE(db.OpenModelDatabase(folder.Path(), otherName));
    const QString good = KeyboardDB::ModelDatabasePath(folder.Path(), otherName);
    const QStringList before = FilesBeside(bad);
    EXPECT_FALSE(db.CanSetAsideDamagedFile());
    EXPECT_FALSE(db.SetAsideDamagedFile(notice->path));
    EXPECT_FALSE(db.SetAsideDamagedFile(good));
    EXPECT_EQ(FilesBeside(bad), before);
    EXPECT_EQ(TempFolder::ReadFile(bad), kGarbage);
    EXPECT_TRUE(db.SetConfig(0, QStringLiteral("tick_rate"), 2));
    EXPECT_EQ(db.Path(), good);
}

using StoreHealthyFile = StoreTest;

TEST_F(StoreHealthyFile, NotFindingARowIsNoProblem)
{
    QString value;
    // Missing rows and ids give false or a harmless no-op, but never count as a problem of the
    // store: no notice and no remembered failure.
    EXPECT_FALSE(m_db.GetConfig(7, QStringLiteral("no_such_key"), value));
    EXPECT_TRUE(m_db.SetConfig(7, QStringLiteral("no_such_key"), 1));
    EXPECT_TRUE(m_db.DeleteMacro(99));
    EXPECT_TRUE(m_db.UpdateKeyPerf({KeyPerfRecord{0, 9, 4, 3, 1, 75, 5, 5, 0, 0, 0}}));
    MusicLayerRecord layer;
    EXPECT_FALSE(m_db.GetMusicLayer(9, layer));
    EXPECT_FALSE(m_db.TakeFailureNotice().has_value());
    EXPECT_FALSE(m_db.LastFailure().has_value());
}

TEST(StoreProblemClassification, ResultCodesMapToWhatTheUserIsTold)
{
    // SQLite result codes with their messages. 0 and 101 are no problem. An extended code keeps
    // the primary code in its low byte, so 8 | (1 << 8) is still read-only. Code 1 is told apart
    // by its message: a missing table or column is MissingTable, anything else WriteFailed.
    const struct
    {
        int code;
        const char* message;
        StoreProblem problem;
    } cases[] = {
        {0, "", StoreProblem::None},
        {101, "", StoreProblem::None},
        {26, "file is not a database", StoreProblem::NotADatabase},
        {11, "database disk image is malformed", StoreProblem::Damaged},
        {8, "attempt to write a readonly database", StoreProblem::ReadOnly},
        {8 | (1 << 8), "attempt to write a readonly database", StoreProblem::ReadOnly},
        {13, "database or disk is full", StoreProblem::DiskFull},
        {14, "unable to open database file", StoreProblem::CannotOpen},
        {1, "no such table: t_macro_data", StoreProblem::MissingTable},
        {1, "table t_light_data has no column named status", StoreProblem::MissingTable},
        {1, "near \"x\": syntax error", StoreProblem::WriteFailed},
        {10, "disk I/O error", StoreProblem::WriteFailed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyStoreResult(c.code, QString::fromLatin1(c.message)), c.problem) << c.message;
}

TEST(StoreProblemClassification, EveryReasonIsInEveryLanguageFile)
{
    const StoreProblem problems[] = {StoreProblem::CannotOpen,   StoreProblem::NotADatabase,
                                     StoreProblem::Damaged,      StoreProblem::ReadOnly,
                                     StoreProblem::MissingTable, StoreProblem::DiskFull,
                                     StoreProblem::WriteFailed};
    for (const char* language : {"1033", "2052", "1041"}) {
        const QString text = QString::fromUtf8(
            TempFolder::ReadFile(QStringLiteral(KX_SOURCE_DATA_DIR "/language/%1.lan").arg(language)));
        ASSERT_FALSE(text.isEmpty()) << language;
        // An entry counts only if it starts a line as "id=", found by looking for a newline before
        // the id.
        auto has = [&](int id) { return text.contains(QStringLiteral("\n%1=").arg(id)); };
        EXPECT_TRUE(has(kTextSettingsCannotBeSaved)) << language;
        for (StoreProblem problem : problems)
            EXPECT_TRUE(has(StoreProblemTextId(problem))) << language << " " << StoreProblemTextId(problem);
    }
    // None has no text, so its id is 0.
    EXPECT_EQ(StoreProblemTextId(StoreProblem::None), 0);
}

} // namespace
} // namespace kx::test
