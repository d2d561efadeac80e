// One run of the command-line tool over a model's settings database and, when there is one, its
// keyboard: the same feature logic the window program runs, with no pages, driven on the calling
// thread. Tasks the logic queues run on the keyboard straight away, in order; with no keyboard
// they are dropped and the database keeps the change.
#pragma once

#include "cli/command_session.h"
#include "device/device_link.h"
#include "device/device_task.h"
#include "device/device_views.h"
#include "device/model_table.h"
#include "features/bundle/feature_bundle.h"
#include "features/core/sync_views.h"
#include "features/keys/key_page_views.h"
#include "features/lighting/lighting_views.h"
#include "features/macros/macros_logic.h"
#include "features/performance/performance_views.h"
#include "features/profiles/profile_views.h"
#include "keyboard/keyboard_pictures.h"
#include "sim/sim_transport.h"
#include "store/keyboard_db.h"

#include <QTextStream>
#include <deque>
#include <memory>

namespace kx {

class Clock;
class HidTransport;

// Posts run when the session flushes them, after each step, on the calling thread.
class QueuedUiDispatcher final : public UiDispatcher
{
public:
    void Post(std::function<void()> call) override { m_calls.push_back(std::move(call)); }
    void Flush();

private:
    std::deque<std::function<void()>> m_calls;
};

// No pages: what the logic shows goes nowhere.
class NoViews final : public KeyPageViews,
                      public ProfileViews,
                      public PerformanceViews,
                      public LightingViews,
                      public MacroViews,
                      public SyncViews
{
public:
    void OnKeysRefreshed() override {}
    void OnKeyLabelChanged(int) override {}
    void SelectPreset(int) override {}
    void SelectLayer(int) override {}
    void ShowProfiles(const std::vector<ProfileItem>&, int) override {}
    void SelectProfile(int) override {}
    void SetProfileText(int, const QString&) override {}
    void ShowWaitDialog() override {}
    void ShowLastProfileRefused() override {}
    void ReloadPage() override {}
    void ShowTravel(int, int) override {}
    void ShowCalibration(const TravelReport&) override {}
    void ShowReadProgress(ReadProgress) override {}
    void ShowPagesAfterSync() override {}
};

// The language texts the logic asks for, in English: the tool loads no language files.
QString CliText(int textId);

class CliSession final : public CommandSession
{
public:
    // transport: the keyboards to look at (none: the database only). The folders: the shipped
    // layouts and the user's data folder that holds the databases.
    CliSession(Clock& clock, HidTransport* transport, const QString& programFolder, const QString& dataFolder);
    ~CliSession() override;
    CliSession(const CliSession&) = delete;
    CliSession& operator=(const CliSession&) = delete;

    // Finds the keyboard (of `model`, by key or name, when given; else the first) or, with no
    // transport, takes the model's database alone; loads the model's layout and opens its
    // database. False with the reason on err.
    bool Open(const QString& model, QTextStream& err);

    bool HasKeyboard() const override { return m_hasKeyboard; }
    const ModelRecord& Model() const override { return m_model; }
    KeyboardDB& Db() override { return m_db; }
    KeyProfileCore& Keys() override { return m_bundle.keyProfiles; }
    PerformanceLogic& Performance() override { return m_bundle.performance; }
    MacrosLogic& Macros() override { return m_bundle.macros; }
    FeatureBundle& Bundle() { return m_bundle; }

    // The profile list from the database, the active profile selected (the page's profile).
    // False when the database has no profiles yet.
    bool LoadProfiles() override;
    // Before a change goes to the keyboard: a database that was never filled is read from the
    // keyboard as the window does when it first sees one; otherwise only the key positions are
    // learned, which every table write needs, and the database stays as it is.
    TaskResult PrepareKeyboard() override;
    // The read-everything sequence into the database (the window's full synchronisation).
    TaskResult ReadEverything() override;
    // Every queued task, in order; the first failure is returned. Without a keyboard they are
    // dropped.
    TaskResult RunQueuedTasks() override;
    void QueueTask(Task task) override { m_queued.push_back(std::move(task)); }

private:
    Clock& m_clock;
    QString m_programFolder;
    QString m_dataFolder;
    SimTransport m_noKeyboards;
    DeviceLink m_link;
    NoViews m_views;
    QueuedUiDispatcher m_dispatcher;
    KeyboardDB m_db;
    KeyboardPictures m_pictures;
    ModelRecord m_model;
    bool m_hasKeyboard = false;
    bool m_keyboardRead = false; // the key positions were learned in this run
    std::deque<Task> m_queued;
    FeatureBundle m_bundle;
};

} // namespace kx
