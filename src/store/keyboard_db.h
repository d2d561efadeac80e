// The settings database of the current keyboard model: its file, its lock and every table operation.
#pragma once

#include "store/advanced_key_store.h"
#include "store/config_store.h"
#include "store/key_assignment_store.h"
#include "store/key_perf_store.h"
#include "store/light_store.h"
#include "store/macro_store.h"
#include "store/music_layer_store.h"
#include "store/profile_store.h"
#include "store/records.h"
#include "store/sqlite_db.h"
#include "store/store_failure.h"
#include "store/store_transactions.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

namespace kx {

class SQLiteStatement;

// The one connection to the model's settings file and every table store over it. Features see
// only the table stores they use (ConfigStore, KeyAssignmentStore, ...), handed to them where the
// program is put together; the file itself (opening, resetting, setting a damaged one aside) is
// the start-up's. Every operation holds one lock from before its first statement until after its
// last, so the window and the device worker can use the same object. Reads that find nothing
// return false, 0 or an empty list; writes return false; inserts return the new id, or 0 when
// nothing was inserted (0 is never an id). Nothing throws.
class KeyboardDB final : public ConfigStore,
                         public ProfileStore,
                         public KeyAssignmentStore,
                         public KeyPerfStore,
                         public AdvancedKeyStore,
                         public MacroStore,
                         public LightStore,
                         public MusicLayerStore,
                         public StoreTransactions
{
public:
    KeyboardDB() = default;
    ~KeyboardDB();
    KeyboardDB(const KeyboardDB&) = delete;
    KeyboardDB& operator=(const KeyboardDB&) = delete;

    // The window program's one object; only its start-up (the wiring) uses this, everyone else
    // receives the table stores they use.
    static KeyboardDB& Instance();

    // --- The file -----------------------------------------------------------------------
    // "<data folder>/db/<display name>_datav4.db"
    static QString ModelDatabasePath(const QString& dataFolder, const QString& displayName);
    // Opens the model's file, creating it with the default configuration when it does not exist.
    bool OpenModelDatabase(const QString& dataFolder, const QString& displayName);
    // Removes the model's file (closing it first when it is the open one).
    bool DeleteModelDatabase(const QString& dataFolder, const QString& displayName);
    // Creates the file at Path() with every table and the default configuration of profile 0.
    bool CreateDatabase();
    void CloseDatabase();
    // The factory reset: close, delete and create the model's file again, as one step.
    bool ResetModelDatabase(const QString& dataFolder, const QString& displayName);
    bool IsOpen() const;
    QString Path() const;
    // The current keyboard model id (101, 102, 103); kept for information only.
    void SetModelId(int modelId);
    int ModelId() const;

    // --- Telling the user that settings cannot be saved -----------------------------------
    // Called once, on the thread where the problem showed, outside the lock, with the first
    // problem of the file in use (a bad or unwritable file, a failed write). A new file (another
    // model, or after a reset) may report again. Without a handler the notice waits to be taken.
    using FailureHandler = std::function<void(const StoreFailure&)>;
    void SetFailureHandler(FailureHandler handler);
    std::optional<StoreFailure> TakeFailureNotice();
    // The most recent problem of the file in use, if any.
    std::optional<StoreFailure> LastFailure() const;

    // --- Starting afresh after a damaged file ----------------------------------------------
    // True when the file in use has a problem that SetAsideDamagedFile mends (SettingAsideCanMend).
    bool CanSetAsideDamagedFile() const;
    // Keeps the damaged file and starts a fresh one in its place: closes the connection, renames
    // the file (with any journal beside it) to SetAsideName in the same folder, and creates a new
    // file at the old path exactly as a first start does, forgetting the old file's problems so
    // that a later one is told again. path is the file the user was told about
    // (StoreFailure::path); nothing happens unless it is still the file in use and
    // CanSetAsideDamagedFile holds, so a healthy file or another model's file is never moved.
    // When the rename is refused, the damaged file stays where it was and is opened again as
    // before. Nothing is ever deleted. setAsidePath receives the new name of the old file once it
    // has moved (empty when nothing moved, or when the file had gone already). Takes the lock, so
    // it is safe while the other thread uses the database; the handler hears of a problem of the
    // fresh file as of any other.
    bool SetAsideDamagedFile(const QString& path, QString* setAsidePath = nullptr,
                             const QDateTime& when = QDateTime::currentDateTime());
    // "<path>.damaged-yyyy-MM-dd-HHmmss" in local time; "-2", "-3", ... is added when that name,
    // or a journal of that name, is taken already.
    static QString SetAsideName(const QString& path, const QDateTime& when);

    // --- Configuration and profiles --------------------------------------------------------
    void InsertDefaultConfig(int profile) override;
    bool SetConfig(int profile, const QString& key, const QString& value) override;
    bool SetConfig(int profile, const QString& key, int value) override;
    bool GetConfig(int profile, const QString& key, QString& value) override;
    // The stored number, 0 when the row is missing or not numeric.
    int GetConfigNumber(int profile, const QString& key) override;
    int AddProfile(const ProfileRecord& record) override;
    bool DeleteProfile(int profile) override;
    bool RenameProfile(int profile, const QString& name) override;
    bool GetProfileName(int profile, QString& name) override;
    int ListProfiles(std::vector<ProfileRecord>& list) override;
    bool SetActiveProfile(int profile) override;
    int GetActiveProfile() override;

    // --- Key assignments ------------------------------------------------------------------
    int CountKeyAssignments(int profile) override;
    bool InsertKeyAssignments(const std::vector<KeyAssignmentRecord>& list) override;
    bool UpdateKeyAssignment(const KeyAssignmentRecord& record) override;
    bool UpdateKeyAssignments(const std::vector<KeyAssignmentRecord>& list) override;
    bool GetKeyAssignment(int profile, int fnLayer, int keyCode, KeyAssignmentRecord& record) override;
    int ListKeyAssignments(int profile, int fnLayer, std::vector<KeyAssignmentRecord>& list) override;
    int ListProfileKeyAssignments(int profile, std::vector<KeyAssignmentRecord>& list) override;
    int ListAllKeyAssignments(std::vector<KeyAssignmentRecord>& list) override;

    // --- Per-key performance ----------------------------------------------------------------
    int CountKeyPerf(int profile) override;
    bool InsertKeyPerf(const std::vector<KeyPerfRecord>& list) override;
    // Rows are found by (profile, key code); a key without a row is skipped.
    bool UpdateKeyPerf(const std::vector<KeyPerfRecord>& list) override;
    int ListKeyPerf(int profile, std::vector<KeyPerfRecord>& list) override;

    // --- Advanced keys and their key items ----------------------------------------------------
    int AddAdvancedKey(const AdvancedKeyRecord& record) override;
    int ListAdvancedKeys(int profile, std::vector<AdvancedKeyRecord>& list) override;
    bool GetAdvancedKey(int id, AdvancedKeyRecord& record) override;
    bool UpdateAdvancedKey(int id, const AdvancedKeyRecord& record) override;
    // Removes the key and its items; the result reports the key's own row.
    bool DeleteAdvancedKey(int id) override;
    int AddKeyItem(const KeyItemRecord& record) override;
    bool DeleteKeyItems(int id) override;
    int ListKeyItems(int id, std::vector<KeyItemRecord>& list) override;

    // --- Macros and their events ------------------------------------------------------------
    int NewMacro(const QString& name) override;
    int AddMacro(const MacroRecord& record) override;
    bool UpdateMacro(const MacroRecord& record) override;
    bool RenameMacro(int id, const QString& name) override;
    // Removes the macro, then its events and every key assignment that plays it.
    bool DeleteMacro(int id) override;
    bool GetMacro(int id, MacroRecord& record) override;
    int ListMacros(std::vector<MacroRecord>& list) override;
    int AddMacroEvent(const MacroEventRecord& record) override;
    bool AddMacroEvents(const std::vector<MacroEventRecord>& list) override;
    // Sorted by record index.
    int ListMacroEvents(int id, std::vector<MacroEventRecord>& list) override;
    bool DeleteMacroEvents(int id) override;
    int CountAllMacroEvents() override;
    int CountMacroEvents(int id) override;

    // --- Light modes and per-key colours --------------------------------------------------------
    int CountLights(int profile) override;
    int AddLight(const LightRecord& record) override;
    bool UpdateLight(int mode, const LightRecord& record) override;
    bool SetActiveLightMode(int profile, int mode) override;
    int GetActiveLightMode(int profile) override;
    bool GetLight(int profile, int mode, LightRecord& record) override;
    int ListLights(int profile, std::vector<LightRecord>& list) override;
    int AddUserLightColours(const std::vector<UserLightColourRecord>& list) override;
    bool DeleteUserLightColours(int userlightId) override;
    int ListUserLightColours(int userlightId, std::vector<UserLightColourRecord>& list) override;

    // --- Several operations as one ------------------------------------------------------------
    // Runs work with the lock held and every operation it calls inside one transaction (bulk
    // writes join it instead of starting their own). The transaction is committed only when work
    // returns true and no statement failed on the way; otherwise everything work wrote is rolled
    // back and the result is false. Other threads wait until it ends. Called again from inside
    // work it just runs work, as part of the outer transaction.
    bool RunTransaction(const std::function<bool()>& work) override;

    // --- Music layer ------------------------------------------------------------------------
    int CountMusicLayers(int profile) override;
    int AddMusicLayer(int profile, const QString& name, int foremode) override;
    bool GetMusicLayer(int profile, MusicLayerRecord& record) override;
    bool UpdateMusicLayer(int profile, const MusicLayerRecord& record) override;

private:
    class Lock;
    using SqlValue = std::variant<int, QString>;
    using SqlValues = std::vector<SqlValue>;

    // Everything below runs with the lock held.
    bool OpenLocked(const QString& path);
    bool CreateLocked();
    void CloseLocked();
    bool DeleteLocked(const QString& path);
    bool SetAsideLocked(const QString& target);
    void InsertDefaultConfigLocked(int profile);
    void CheckOpenedFile();
    void NoteFailure(int resultCode);
    void NoteFailure(StoreProblem problem, const QString& detail);
    void ForgetFailures();

    static void Bind(SQLiteStatement& statement, const SqlValues& values);
    int Prepare(SQLiteStatement& statement, const char* sql, const SqlValues& values);
    int Step(SQLiteStatement& statement);
    bool Write(const char* sql, const SqlValues& values);
    int Insert(const char* sql, const SqlValues& values);
    int Count(const char* sql, const SqlValues& values);
    template <class Record> bool ReadOne(const char* sql, const SqlValues& values, Record& record);
    template <class Record> int ReadList(const char* sql, const SqlValues& values, std::vector<Record>& list);
    template <class Record, class ToValues>
    bool BulkWrite(const char* sql, const std::vector<Record>& list, ToValues toValues);

    // Recursive so that RunTransaction can hold it while the operations it calls take it again.
    mutable std::recursive_mutex m_mutex;
    int m_lockDepth = 0;
    int m_transactionDepth = 0;
    int m_transactionFailures = 0; // statements that failed inside the open transaction
    SQLiteDB m_db;
    QString m_path;
    int m_modelId = 0;
    bool m_open = false;

    FailureHandler m_failureHandler;
    std::optional<StoreFailure> m_lastFailure;
    std::optional<StoreFailure> m_notice; // the first problem, until told
    bool m_noticeGiven = false;
};

} // namespace kx
