// The command-line tool's session: the window program's feature logic without pages.
#include "cli/cli_session.h"

#include "device/clock.h"
#include "device/device_entry.h"
#include "features/profiles/profile_names.h"
#include "texts/ini_file.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <QHash>

namespace kx {

namespace {

// True when the given name matches the row's key or its display name, ignoring case.
bool NamesModel(const ModelRecord& row, const QString& model)
{
    return row.modelKey.compare(model, Qt::CaseInsensitive) == 0 ||
           row.displayName.compare(model, Qt::CaseInsensitive) == 0;
}

} // namespace

// Runs the queued calls in order until none are left. Each call is taken off the queue before it
// runs, so calls that it queues run in the same Flush. Empty functions are skipped.
void QueuedUiDispatcher::Flush()
{
    while (!m_calls.empty()) {
        std::function<void()> call = std::move(m_calls.front());
        m_calls.pop_front();
        if (call)
            call();
    }
}

namespace {

// The folder the session's shipped files come from; the texts are read from it.
QString g_textFolder;

} // namespace

// The profile name prefix is fixed as "Profile". Every other text comes from the KB.DIALOG section
// of the English language file, looked up by the text id as a number.
QString CliText(int textId)
{
    if (textId == text_id::kProfileNamePrefix)
        return QStringLiteral("Profile");
    // The tool speaks English whatever language the window shows: the window's English texts,
    // from the shipped files the session uses.
    static QHash<QString, IniFile> files;
    // The files are cached by folder, so each program folder's language file is read once per
    // process. Sessions with different folders each get their own texts.
    auto it = files.find(g_textFolder);
    if (it == files.end()) {
        IniFile file;
        IniFile::Load(QStringLiteral("%1/language/%2.lan").arg(g_textFolder, QString::number(kLanguageEnglish)), file);
        it = files.insert(g_textFolder, file);
    }
    return it->Value(QStringLiteral("KB.DIALOG"), QString::number(textId));
}

// A null transport is replaced by m_noKeyboards. Feature tasks reach QueueTask through the lambda,
// and texts come from CliText. g_textFolder is a single global, so the most recently constructed
// session decides which folder's texts CliText reads.
CliSession::CliSession(Clock& clock, HidTransport* transport, const QString& programFolder,
                       const QString& dataFolder)
    : m_clock(clock), m_programFolder(programFolder), m_dataFolder(dataFolder), m_noKeyboards(clock),
      m_link(transport != nullptr ? *transport : m_noKeyboards, clock),
      m_bundle(FeatureBundleContext{m_db, m_link, clock, m_dispatcher,
                                    BundleViews{m_views, m_views, m_views, m_views, m_views, m_views}, m_pictures,
                                    [this](Task task) { QueueTask(std::move(task)); }, &CliText, programFolder,
                                    dataFolder, {}})
{
    g_textFolder = programFolder;
}

// Pending dispatcher calls run before the database closes, so any of them that use it still find
// it open.
CliSession::~CliSession()
{
    m_dispatcher.Flush();
    m_db.CloseDatabase();
}

// An unknown model name is refused before any scan. With a transport, the link is given a filter
// for each model in the table, scans, opens, and takes the first listed device whose model
// matches. Without one, the model is taken from the table by name. Either way, the layout is
// loaded, the dispatcher flushed, and the database must be open afterwards.
bool CliSession::Open(const QString& model, QTextStream& err)
{
    const std::vector<ModelRecord> models = ModelTable();
    if (!model.isEmpty() && std::none_of(models.begin(), models.end(), [&](const ModelRecord& row) {
            return NamesModel(row, model);
        })) {
        err << "Unknown model \"" << model << "\"; the models are: vx20_ultra, vx20_core, vx28.\n";
        return false;
    }
    // Comparing addresses tells the placeholder transport apart from a real or simulated one.
    if (&m_link.Transport() != &m_noKeyboards) {
        for (const ModelRecord& row : models)
            m_link.AddModelFilter(row.vendorId, row.productId, QString(), row.modelId, row.connectionKind);
        m_link.Scan();
        m_link.SetOpen(true);
        std::vector<DeviceEntry> entries;
        m_link.ListDevices(entries);
        for (const DeviceEntry& entry : entries) {
            const ModelRecord* row = FindModel(entry.modelId);
            if (row != nullptr && (model.isEmpty() || NamesModel(*row, model))) {
                m_model = *row;
                m_hasKeyboard = true;
                break;
            }
        }
        if (!m_hasKeyboard) {
            // A device that was found but denied takes precedence over the "none found" messages.
            if (m_link.LastScanAccessDenied()) {
                err << "A keyboard is connected, but this user may not open it. Run \"kelvaronix-cli "
                       "udev-rules install\" as root, then plug the keyboard in again.\n";
            } else if (model.isEmpty()) {
                err << "No keyboard found; connect one, or name a model with --model to work on its settings.\n";
            } else {
                err << "No keyboard of model \"" << model << "\" found; leave out --simulate to work on its "
                       "settings alone.\n";
            }
            return false;
        }
        m_link.SetCurrentModel(m_model.modelId);
    } else {
        // Only a matching row changes m_model. When the model name is empty, no row matches and
        // m_model keeps its default.
        for (const ModelRecord& row : models) {
            if (NamesModel(row, model))
                m_model = row;
        }
    }
    m_bundle.layouts.LoadLayout(m_model.modelId);
    m_dispatcher.Flush();
    if (!m_db.IsOpen()) {
        err << "Cannot open the settings of " << m_model.displayName << " in " << m_dataFolder
            << "; check that the folder can be written.\n";
        return false;
    }
    return true;
}

// Returns false when the database holds no profiles. Otherwise it fills the list with display
// names built from the "Profile" prefix and selects the stored active profile, falling back to the
// first one when that id is not in the list.
bool CliSession::LoadProfiles()
{
    std::vector<ProfileRecord> profiles;
    if (m_db.ListProfiles(profiles) <= 0)
        return false;
    const QString word = CliText(text_id::kProfileNamePrefix);
    std::vector<ProfileItem> items;
    for (const ProfileRecord& profile : profiles)
        items.push_back({ProfileDisplayName(profile.name, word), profile.profile});
    m_bundle.keyProfiles.list.Reset(items);
    if (m_bundle.keyProfiles.list.SelectId(m_db.GetActiveProfile()) < 0)
        m_bundle.keyProfiles.list.SelectIndex(0);
    return true;
}

// Gives Dropped without a keyboard and Done once the key tables have been read in this run. An
// empty database leads to a full read instead.
TaskResult CliSession::PrepareKeyboard()
{
    if (!m_hasKeyboard)
        return TaskResult::Dropped();
    // Read once per run: a read earlier in this run (the whole keyboard, for a new settings
    // file) taught the key positions already.
    if (m_keyboardRead)
        return TaskResult::Done();
    std::vector<ProfileRecord> profiles;
    if (m_db.ListProfiles(profiles) <= 0)
        return ReadEverything();
    // Profile 0 has no rows: the live tables are read, and nothing of them is kept.
    m_keyboardRead = m_bundle.keyProfiles.keys.ReadKeyTables(0) > 0;
    m_dispatcher.Flush();
    return TaskResult::Done();
}

// Runs the full sync, flushes the dispatcher, then sends whatever the sync queued. A failed sync's
// result wins, and otherwise the queued tasks' result is returned.
TaskResult CliSession::ReadEverything()
{
    if (!m_hasKeyboard)
        return TaskResult::Dropped();
    TaskResult result = m_bundle.features.RunKeyboardTask(Task(DeviceTask::FullSync));
    m_keyboardRead = result.IsDone();
    m_dispatcher.Flush();
    // What the read queued (the stored preset applied again) goes to the keyboard too.
    TaskResult queued = RunQueuedTasks();
    return result.outcome == TaskOutcome::Failed ? result : queued;
}

// Takes every task off the queue. Without a keyboard, tasks are discarded and their reply is never
// called. The dispatcher is flushed before each reply. total is replaced by a failed result only
// while total.IsDone(), so the first failure is kept and later ones do not overwrite it.
TaskResult CliSession::RunQueuedTasks()
{
    TaskResult total;
    while (!m_queued.empty()) {
        Task task = std::move(m_queued.front());
        m_queued.pop_front();
        if (!m_hasKeyboard)
            continue;
        TaskResult result = m_bundle.features.RunKeyboardTask(task);
        m_dispatcher.Flush();
        if (task.reply)
            task.reply(result);
        if (total.IsDone() && result.outcome == TaskOutcome::Failed)
            total = std::move(result);
    }
    return total;
}

} // namespace kx
