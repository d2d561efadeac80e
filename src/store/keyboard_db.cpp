// The settings database of the current keyboard model: its file, its lock, and telling of failures.
#include "store/keyboard_db.h"

#include "store/keyboard_db_ops.h"
#include "store/store_schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace kx {

namespace {

// The tables some operation reads or writes; a file without one of them cannot keep settings.
constexpr const char* kUsedTables[] = {
    "t_config_data",       "t_profile_data",      "t_key_macro_data",  "t_key_perf_data",
    "t_magnetic_key_data", "t_key_item_data",     "t_macro_data",      "t_macrorecord",
    "t_light_data",        "t_userlightrgb_data", "t_musiclayer_data",
};

// Files the library keeps beside an open database; a left-over journal would be played back
// into a new file of the same name.
constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

bool Exists(const QString& file)
{
    const QFileInfo info(file);
    return info.exists() || info.isSymLink();
}

// True when the name, or a journal that would belong to it, is in use already.
bool NameTaken(const QString& name)
{
    if (Exists(name))
        return true;
    for (const char* suffix : kCompanionSuffixes)
        if (Exists(name + QLatin1String(suffix)))
            return true;
    return false;
}

bool IsSuccess(int rc)
{
    return rc == kSqliteOk || rc == kSqliteRow || rc == kSqliteDone;
}

} // namespace

KeyboardDB::~KeyboardDB()
{
    std::lock_guard guard(m_mutex);
    if (m_db.IsOpen())
        m_db.Close();
}

KeyboardDB& KeyboardDB::Instance()
{
    static KeyboardDB instance;
    return instance;
}

QString KeyboardDB::ModelDatabasePath(const QString& dataFolder, const QString& displayName)
{
    return QDir(dataFolder).filePath(QStringLiteral("db/%1_datav4.db").arg(displayName));
}

bool KeyboardDB::OpenModelDatabase(const QString& dataFolder, const QString& displayName)
{
    Lock lock(*this);
    return OpenLocked(ModelDatabasePath(dataFolder, displayName));
}

bool KeyboardDB::DeleteModelDatabase(const QString& dataFolder, const QString& displayName)
{
    Lock lock(*this);
    return DeleteLocked(ModelDatabasePath(dataFolder, displayName));
}

bool KeyboardDB::CreateDatabase()
{
    Lock lock(*this);
    m_open = CreateLocked();
    return m_open;
}

void KeyboardDB::CloseDatabase()
{
    Lock lock(*this);
    CloseLocked();
}

bool KeyboardDB::ResetModelDatabase(const QString& dataFolder, const QString& displayName)
{
    Lock lock(*this);
    const QString path = ModelDatabasePath(dataFolder, displayName);
    CloseLocked();
    // A file that cannot be removed is opened again as it is, but the reset did not happen.
    const bool deleted = DeleteLocked(path);
    const bool opened = OpenLocked(path);
    return deleted && opened;
}

bool KeyboardDB::CanSetAsideDamagedFile() const
{
    std::lock_guard guard(m_mutex);
    return m_lastFailure && SettingAsideCanMend(m_lastFailure->problem);
}

bool KeyboardDB::SetAsideDamagedFile(const QString& path, QString* setAsidePath, const QDateTime& when)
{
    Lock lock(*this);
    if (setAsidePath)
        setAsidePath->clear();
    // The user was asked about this file: by now another model's file may be in use, or the
    // problem may have been of a kind a fresh file does not cure.
    if (path.isEmpty() || path != m_path || !m_lastFailure || !SettingAsideCanMend(m_lastFailure->problem))
        return false;
    const bool wasOpen = m_open;
    CloseLocked();
    if (m_db.IsOpen()) {
        m_open = wasOpen;
        return false;
    }
    // A file that has gone already leaves nothing to keep; the fresh file is created all the same.
    if (Exists(path)) {
        const QString target = SetAsideName(path, when);
        if (!SetAsideLocked(target)) {
            // The damaged file stays in use as it was, with its problem remembered.
            OpenLocked(path);
            return false;
        }
        if (setAsidePath)
            *setAsidePath = target;
    }
    ForgetFailures();
    m_open = CreateLocked();
    return m_open;
}

QString KeyboardDB::SetAsideName(const QString& path, const QDateTime& when)
{
    const QString base =
        path + QStringLiteral(".damaged-") + when.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString name = base;
    for (int counter = 2; NameTaken(name); ++counter)
        name = QStringLiteral("%1-%2").arg(base, QString::number(counter));
    return name;
}

bool KeyboardDB::IsOpen() const
{
    std::lock_guard guard(m_mutex);
    return m_open;
}

QString KeyboardDB::Path() const
{
    std::lock_guard guard(m_mutex);
    return m_path;
}

void KeyboardDB::SetModelId(int modelId)
{
    std::lock_guard guard(m_mutex);
    m_modelId = modelId;
}

int KeyboardDB::ModelId() const
{
    std::lock_guard guard(m_mutex);
    return m_modelId;
}

bool KeyboardDB::OpenLocked(const QString& path)
{
    // A connection to another model's file must never serve this model.
    if (path != m_path) {
        CloseLocked();
        ForgetFailures();
    }
    m_path = path;
    const QFileInfo info(path);
    bool result = false;
    // An empty file is one whose creation never finished: it is created now instead of being
    // used without tables for ever.
    if (info.exists() && info.size() > 0) {
        if (m_db.IsOpen()) {
            result = true;
        } else {
            result = m_db.Open(path.toUtf8().constData(), kOpenExisting);
            if (result)
                CheckOpenedFile();
            else
                NoteFailure(StoreProblem::CannotOpen, QStringLiteral("the file cannot be opened"));
        }
    } else {
        result = CreateLocked();
    }
    m_open = result;
    return result;
}

bool KeyboardDB::CreateLocked()
{
    if (m_db.IsOpen())
        return true;
    if (m_path.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (!m_db.Open(m_path.toUtf8().constData(), kOpenOrCreate)) {
        NoteFailure(StoreProblem::CannotOpen, QStringLiteral("the file cannot be created"));
        return false;
    }
    int combined = kSqliteOk;
    for (const char* sql : kSchemaStatements) {
        const int rc = m_db.Exec(sql);
        if (rc != kSqliteOk)
            NoteFailure(rc);
        combined |= rc;
    }
    InsertDefaultConfigLocked(0);
    return combined == kSqliteOk;
}

void KeyboardDB::CloseLocked()
{
    // Also a connection left by a creation that failed, so the next open starts clean.
    if (m_db.IsOpen())
        m_db.Close();
    m_open = false;
}

bool KeyboardDB::DeleteLocked(const QString& path)
{
    if (path == m_path) {
        CloseLocked();
        ForgetFailures();
    }
    for (const char* suffix : kCompanionSuffixes)
        QFile::remove(path + QLatin1String(suffix));
    QFile::remove(path);
    return !QFileInfo::exists(path);
}

bool KeyboardDB::SetAsideLocked(const QString& target)
{
    // A journal goes along with its file: left behind, the library would drop it or play it
    // into the fresh file. The file itself moves last, so a refusal can be undone completely.
    std::vector<QLatin1String> moved;
    bool refused = false;
    for (const char* suffix : kCompanionSuffixes) {
        const QLatin1String companion(suffix);
        if (!QFileInfo::exists(m_path + companion))
            continue;
        if (!QFile::rename(m_path + companion, target + companion)) {
            refused = true;
            break;
        }
        moved.push_back(companion);
    }
    if (!refused && QFile::rename(m_path, target))
        return true;
    for (const QLatin1String& companion : moved)
        QFile::rename(target + companion, m_path + companion);
    return false;
}

void KeyboardDB::CheckOpenedFile()
{
    if (m_db.IsReadOnly()) {
        NoteFailure(StoreProblem::ReadOnly, QStringLiteral("the file was opened read-only"));
        return;
    }
    SQLiteStatement statement;
    int rc = m_db.Prepare(statement, "SELECT name FROM sqlite_master WHERE type = 'table'");
    QSet<QString> tables;
    if (rc == kSqliteOk) {
        while ((rc = statement.Step()) == kSqliteRow)
            tables.insert(statement.ColumnText(0));
    }
    if (rc != kSqliteDone) {
        NoteFailure(rc);
        return;
    }
    rc = m_db.Prepare(statement, "PRAGMA quick_check(1)");
    if (rc == kSqliteOk)
        rc = statement.Step();
    if (rc != kSqliteRow) {
        NoteFailure(rc);
        return;
    }
    if (statement.ColumnText(0) != QLatin1String("ok")) {
        NoteFailure(StoreProblem::Damaged, statement.ColumnText(0));
        return;
    }
    for (const char* table : kUsedTables) {
        if (!tables.contains(QLatin1String(table))) {
            NoteFailure(StoreProblem::MissingTable, QStringLiteral("no such table: %1").arg(table));
            return;
        }
    }
}

// --- Failures -------------------------------------------------------------------------------

void KeyboardDB::SetFailureHandler(FailureHandler handler)
{
    Lock lock(*this);
    m_failureHandler = std::move(handler);
}

std::optional<StoreFailure> KeyboardDB::TakeFailureNotice()
{
    std::lock_guard guard(m_mutex);
    std::optional<StoreFailure> notice;
    if (m_notice) {
        notice.swap(m_notice);
        m_noticeGiven = true;
    }
    return notice;
}

std::optional<StoreFailure> KeyboardDB::LastFailure() const
{
    std::lock_guard guard(m_mutex);
    return m_lastFailure;
}

void KeyboardDB::NoteFailure(int resultCode)
{
    // Without a connection the failure to open was noted already.
    if (!m_db.IsOpen())
        return;
    const QString message = QString::fromUtf8(m_db.ErrorMessage());
    const StoreProblem problem = ClassifyStoreResult(resultCode, message);
    if (problem != StoreProblem::None)
        NoteFailure(problem, message);
}

void KeyboardDB::NoteFailure(StoreProblem problem, const QString& detail)
{
    StoreFailure failure{problem, m_path, detail};
    if (!m_noticeGiven && !m_notice)
        m_notice = failure;
    m_lastFailure = std::move(failure);
}

void KeyboardDB::ForgetFailures()
{
    m_lastFailure.reset();
    m_notice.reset();
    m_noticeGiven = false;
}

// --- Statement patterns ---------------------------------------------------------------------

void KeyboardDB::Bind(SQLiteStatement& statement, const SqlValues& values)
{
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
        if (const int* number = std::get_if<int>(&values[i]))
            statement.BindInt(i + 1, *number);
        else
            statement.BindText(i + 1, std::get<QString>(values[i]));
    }
}

int KeyboardDB::Prepare(SQLiteStatement& statement, const char* sql, const SqlValues& values)
{
    const int rc = m_db.Prepare(statement, sql);
    if (rc != kSqliteOk) {
        if (m_transactionDepth > 0)
            ++m_transactionFailures;
        NoteFailure(rc);
        return rc;
    }
    Bind(statement, values);
    return rc;
}

int KeyboardDB::Step(SQLiteStatement& statement)
{
    const int rc = statement.Step();
    // A statement that never compiled has been noted by Prepare.
    if (statement.IsPrepared() && !IsSuccess(rc)) {
        if (m_transactionDepth > 0)
            ++m_transactionFailures;
        NoteFailure(rc);
    }
    return rc;
}

bool KeyboardDB::Write(const char* sql, const SqlValues& values)
{
    SQLiteStatement statement;
    Prepare(statement, sql, values);
    return IsSuccess(Step(statement));
}

int KeyboardDB::Insert(const char* sql, const SqlValues& values)
{
    if (!Write(sql, values))
        return 0;
    return static_cast<int>(m_db.LastInsertRowId());
}

int KeyboardDB::Count(const char* sql, const SqlValues& values)
{
    SQLiteStatement statement;
    Prepare(statement, sql, values);
    if (Step(statement) != kSqliteRow)
        return 0;
    return statement.ColumnInt(0);
}

} // namespace kx
