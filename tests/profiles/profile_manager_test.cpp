// The profile commands over a real store: numbering, the rows of a new profile, the selection
// after a delete, renaming and switching, and what each leaves for the boxes and the worker.
#include "device/device_views.h"
#include "features/keys/key_page_state.h"
#include "features/profiles/profile_list.h"
#include "features/profiles/profile_manager.h"
#include "features/profiles/profile_views.h"
#include "keys/key_page_fakes.h"
#include "profile_fakes.h"
#include "store/keyboard_db.h"
#include "support/temp_folder.h"

#include <QFile>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace kx {
namespace {

using Lines = std::vector<std::string>;

class ProfileManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets a new store in its own temporary folder, so profile ids start at 1.
        ASSERT_TRUE(m_db.OpenModelDatabase(m_folder.Path(), QStringLiteral("VX20 Ultra")));
        m_items = test::ShippedLayoutKeyItems("vx20_ultra");
        // The two row hooks record their calls in order with the profile id, so a test can check
        // both ran for a new profile and which ran first.
        m_manager.SetRowHooks({[this](int p) { m_hookCalls.push_back("perf " + std::to_string(p)); },
                               [this](int p) { m_hookCalls.push_back("light " + std::to_string(p)); }});
    }

    // Three profiles as the first start leaves them, shown in the boxes; the first is active.
    void ThreeProfiles()
    {
        std::vector<ProfileItem> items;
        for (int n = 1; n <= 3; ++n) {
            ProfileRecord record;
            record.type = 1;
            record.name = QStringLiteral("Profile %1").arg(n);
            // The id AddProfile returns goes into the list item, so the list's ids match the
            // store's.
            const int id = m_db.AddProfile(record);
            items.push_back({record.name, id});
        }
        m_db.SetActiveProfile(1);
        m_list.Reset(items);
        // The selection matches the store's active profile, as after the first start.
        m_list.SelectId(1);
    }
    Lines Views()
    {
        // The manager posts its view calls through the dispatcher, so they are flushed before they
        // are read; Take empties the record.
        m_dispatcher.Flush();
        return m_views.Take();
    }
    std::vector<int> TakeTasks()
    {
        std::vector<int> t;
        // The swap empties m_tasks, so the next call returns only tasks queued after this one.
        t.swap(m_tasks);
        return t;
    }

    test::TempFolder m_folder;
    KeyboardDB m_db;
    KeyPageState m_state;
    ProfileList m_list{m_state};
    std::vector<int> m_tasks;
    std::vector<std::string> m_hookCalls;
    test::PendingDispatcher m_dispatcher;
    test::RecordingProfileViews m_views;
    std::vector<KeyItem> m_items;
    // The text lookup gives "Profile" for id 101 and an empty text for any other id. The item
    // source reads m_items at call time, so it sees the items SetUp fills in after construction.
    ProfileManager m_manager{m_db,
                             m_list,
                             [this](Task task) { m_tasks.push_back(task.code); },
                             m_dispatcher,
                             m_views,
                             [](int id) { return id == 101 ? QStringLiteral("Profile") : QString(); },
                             [this] { return m_items; }};
};

TEST_F(ProfileManagerTest, NewProfileIsNumberedGetsItsRowsAndIsApplied)
{
    ThreeProfiles();
    const int id = m_manager.NewProfile();
    // The three profiles take ids 1 to 3, so the new one gets 4.
    ASSERT_EQ(id, 4);
    QString name;
    ASSERT_TRUE(m_db.GetProfileName(id, name));
    EXPECT_EQ(name, QStringLiteral("Profile 4"));
    // The new profile gets nine rows per key of the layout, as the loader gives the first three.
    EXPECT_EQ(m_db.CountKeyAssignments(id), static_cast<int>(m_items.size()) * 9);
    EXPECT_EQ(m_db.GetConfigNumber(id, QStringLiteral("switch_type")), 3);
    // Each hook runs once for the new profile, the performance hook before the lighting hook.
    EXPECT_EQ(m_hookCalls, (std::vector<std::string>{"perf 4", "light 4"}));
    EXPECT_EQ(m_db.GetActiveProfile(), id);
    EXPECT_EQ(m_state.pageProfile, id);
    // A single task with code 6 follows the change.
    EXPECT_EQ(TakeTasks(), std::vector<int>{6});
    // The wait dialog comes before the task's close of it can arrive.
    EXPECT_EQ(Views(), (Lines{"show Profile 1=1 Profile 2=2 Profile 3=3 Profile 4=4 @3", "wait"}));

    // After profile 2 is deleted its number is free again.
    m_manager.SwitchProfile(2);
    ASSERT_TRUE(m_manager.DeleteProfile());
    // Store ids are not reused, so the id is 5; the name instead takes the lowest free number,
    // which is 2 again.
    EXPECT_EQ(m_manager.NewProfile(), 5);
    ASSERT_TRUE(m_db.GetProfileName(5, name));
    EXPECT_EQ(name, QStringLiteral("Profile 2"));
}

TEST_F(ProfileManagerTest, AFailedInsertOrDeleteChangesNothing)
{
    ThreeProfiles();
    // With the store closed every store call fails, so the commands must stop before touching the
    // list, the views or the task queue.
    m_db.CloseDatabase();
    // 0 marks a profile that could not be made.
    EXPECT_EQ(m_manager.NewProfile(), 0);
    EXPECT_FALSE(m_manager.DeleteProfile());
    EXPECT_EQ(m_list.Count(), 3);
    EXPECT_EQ(m_list.SelectedId(), 1);
    EXPECT_TRUE(TakeTasks().empty());
    EXPECT_TRUE(Views().empty());
}

TEST_F(ProfileManagerTest, DeleteSelectsTheItemBeforeOrTheFirstAndRefusesTheLast)
{
    struct Case
    {
        int deletedId;
        int selectedAfter; // id
    };
    // Each case starts again from three profiles.
    for (const Case& c : {Case{1, 2}, Case{2, 1}, Case{3, 2}}) {
        m_db.CloseDatabase();
        // Closing, removing the file and opening again gives an empty store, so ThreeProfiles
        // makes ids 1 to 3 again.
        QFile::remove(KeyboardDB::ModelDatabasePath(m_folder.Path(), QStringLiteral("VX20 Ultra")));
        ASSERT_TRUE(m_db.OpenModelDatabase(m_folder.Path(), QStringLiteral("VX20 Ultra")));
        ThreeProfiles();
        m_list.SelectId(c.deletedId);
        ASSERT_TRUE(m_manager.DeleteProfile()) << c.deletedId;
        EXPECT_EQ(m_list.Count(), 2);
        EXPECT_EQ(m_list.SelectedId(), c.selectedAfter) << c.deletedId;
        EXPECT_EQ(m_db.GetActiveProfile(), c.selectedAfter);
        EXPECT_EQ(m_state.pageProfile, c.selectedAfter);
        EXPECT_EQ(TakeTasks(), std::vector<int>{6});
        // Clears the recorded views for the next case.
        Views();
    }
    // The last case leaves profiles 1 and 2; this delete leaves one.
    ASSERT_TRUE(m_manager.DeleteProfile());
    EXPECT_EQ(m_list.Count(), 1);
    Views();
    TakeTasks();
    // The last profile is never deleted: the manager shows "refused" and queues no task.
    EXPECT_FALSE(m_manager.DeleteProfile());
    EXPECT_EQ(m_list.Count(), 1);
    EXPECT_EQ(Views(), Lines{"refused"});
    EXPECT_TRUE(TakeTasks().empty());
}

TEST_F(ProfileManagerTest, RenameStoresAsTypedAndEmptyTextRestores)
{
    ThreeProfiles();
    m_list.SelectId(2);
    // The name is stored as typed; the view sets the text of index 1, profile 2's place in the
    // list.
    m_manager.RenameProfile(QStringLiteral("Profile for games"));
    QString name;
    m_db.GetProfileName(2, name);
    EXPECT_EQ(name, QStringLiteral("Profile for games"));
    EXPECT_EQ(Views(), Lines{"text 1 Profile for games"});

    // Empty text keeps the stored name and shows it again in the box, and a rename queues no task.
    m_manager.RenameProfile(QString());
    m_db.GetProfileName(2, name);
    EXPECT_EQ(name, QStringLiteral("Profile for games"));
    EXPECT_EQ(Views(), Lines{"text 1 Profile for games"});
    EXPECT_TRUE(TakeTasks().empty());
}

TEST_F(ProfileManagerTest, SwitchSelectsInEveryBoxAndAppliesTheProfile)
{
    ThreeProfiles();
    // Ids 0 and below are refused before anything changes, so no task is queued.
    EXPECT_FALSE(m_manager.SwitchProfile(0));
    EXPECT_FALSE(m_manager.SwitchProfile(-1));
    EXPECT_TRUE(TakeTasks().empty());

    ASSERT_TRUE(m_manager.SwitchProfile(3));
    EXPECT_EQ(m_state.pageProfile, 3);
    EXPECT_EQ(m_db.GetActiveProfile(), 3);
    // Profile 3 is selected at index 2, and the wait dialog follows.
    EXPECT_EQ(Views(), (Lines{"select 2", "wait"}));
    EXPECT_EQ(TakeTasks(), std::vector<int>{6});
}

// The worker's profile load refills the list between a command's change of the list and its
// apply (here: as soon as the command shows its change). Each command applies the profile it
// means, and the store's active profile is that one.
class RefillingViews final : public ProfileViews
{
public:
    // Holds the store and the list that the manager under test uses, so a refill sees the store as
    // the command has left it at that moment.
    RefillingViews(KeyboardDB& db, ProfileList& list) : m_db(db), m_list(list) {}
    // Both view calls refill the list at the moment a command shows its change, which is where the
    // worker's refill can fall.
    void ShowProfiles(const std::vector<ProfileItem>&, int) override { Refill(); }
    void SelectProfile(int) override { Refill(); }
    // Rename and dialog calls change no selection, so they do nothing here.
    void SetProfileText(int, const QString&) override {}
    void ShowWaitDialog() override {}
    void ShowLastProfileRefused() override {}

private:
    // As the profile load does: every stored profile, the store's active one selected.
    void Refill()
    {
        std::vector<ProfileRecord> profiles;
        // Reads every stored profile, so a profile the command has just added or deleted is
        // already in or out of the list.
        m_db.ListProfiles(profiles);
        std::vector<ProfileItem> items;
        for (const ProfileRecord& profile : profiles)
            items.push_back({profile.name, profile.profile});
        m_list.Reset(items);
        // The selection follows the store's active profile, not the one the command chose, so a
        // command that read its profile back from the list after this would apply the wrong one.
        m_list.SelectId(m_db.GetActiveProfile());
    }
    KeyboardDB& m_db;
    ProfileList& m_list;
};

class ImmediateDispatcher final : public UiDispatcher
{
public:
    // Runs each posted call at once, so the view calls, and with them the refill, happen inside
    // the command, before it queues its apply.
    void Post(std::function<void()> call) override { call(); }
};

TEST_F(ProfileManagerTest, ACommandAppliesItsOwnProfileWhenTheListIsRefilledMeanwhile)
{
    enum class Command
    {
        Switch,
        New,
        Delete
    };
    struct Case
    {
        const char* name;
        Command command;
        int selectedBefore;
        // With Delete, selectedBefore is the deleted profile and applied the one that must be
        // selected after it.
        int applied; // 0: the new profile's id
    };
    const Case cases[] = {
        {"switch to profile 3", Command::Switch, 1, 3},
        {"new profile", Command::New, 1, 0},
        {"delete profile 2 selects profile 1", Command::Delete, 2, 1},
        {"delete profile 1 selects the first left", Command::Delete, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own folder, store and list, so ids start at 1 again, as checked below.
        test::TempFolder folder;
        KeyboardDB db;
        ASSERT_TRUE(db.OpenModelDatabase(folder.Path(), QStringLiteral("VX20 Ultra")));
        KeyPageState state;
        ProfileList list(state);
        std::vector<ProfileItem> items;
        for (int n = 1; n <= 3; ++n) {
            ProfileRecord record;
            record.type = 1;
            record.name = QStringLiteral("Profile %1").arg(n);
            items.push_back({record.name, db.AddProfile(record)});
        }
        ASSERT_EQ(items.back().id, 3);
        db.SetActiveProfile(c.selectedBefore);
        list.Reset(items);
        list.SelectId(c.selectedBefore);
        ImmediateDispatcher dispatcher;
        RefillingViews views(db, list);
        std::vector<Task> tasks;
        // The tasks are kept whole so their arguments can be checked.
        ProfileManager manager(db, list, [&tasks](Task task) { tasks.push_back(task); }, dispatcher, views,
                               [](int) { return QStringLiteral("Profile"); }, [this] { return m_items; });

        int expected = c.applied;
        switch (c.command) {
        case Command::Switch:
            ASSERT_TRUE(manager.SwitchProfile(3));
            break;
        case Command::New:
            // The new profile's id is known only after the command runs, so it replaces the 0 in
            // the case.
            expected = manager.NewProfile();
            ASSERT_GT(expected, 3);
            break;
        case Command::Delete:
            ASSERT_TRUE(manager.DeleteProfile());
            break;
        }
        ASSERT_EQ(tasks.size(), 1u);
        EXPECT_EQ(tasks[0].code, 6);
        // The applied profile comes from the task's own arguments and must be the one the command
        // meant, and the store's active profile must agree.
        EXPECT_EQ(tasks[0].args.profile, expected);
        EXPECT_EQ(db.GetActiveProfile(), expected);
    }
}

// The worker refills the list (a read of the keyboard) while the UI thread reads the selection
// for a delete or a rename: the index and the id must come from the same list.
TEST(ProfileListRace, TheSelectionIsReadAsOnePairWhileTheListIsRefilled)
{
    KeyPageState state;
    ProfileList list(state);
    const std::vector<ProfileItem> three = {
        {QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}, {QStringLiteral("c"), 3}};
    const std::vector<ProfileItem> four = {{QStringLiteral("a"), 1},
                                           {QStringLiteral("b"), 2},
                                           {QStringLiteral("c"), 3},
                                           {QStringLiteral("d"), 4}};
    list.Reset(three);
    list.SelectIndex(0);
    std::atomic<bool> stop{false};
    // The worker alternates between two fills: three items with index 0 (id 1) selected, and four
    // items with index 3 (id 4) selected.
    std::thread worker([&] {
        while (!stop) {
            list.Reset(three);
            list.SelectIndex(0); // id 1
            list.Reset(four);
            list.SelectIndex(3); // id 4
        }
    });
    int mismatches = 0;
    for (int i = 0; i < 1000000; ++i) {
        // Selected returns index and id together; a read that took them from different fills would
        // give a pair such as index 3 with id 1.
        const ProfileSelection selected = list.Selected();
        // Index -1 with id 0, the empty selection, is also accepted, next to the two pairs the
        // worker selects.
        const bool consistent = (selected.index == -1 && selected.id == 0) ||
                                (selected.index == 0 && selected.id == 1) ||
                                (selected.index == 3 && selected.id == 4);
        mismatches += consistent ? 0 : 1;
    }
    // The worker is stopped and joined before the count is checked, so it no longer touches the
    // list.
    stop = true;
    worker.join();
    EXPECT_EQ(mismatches, 0);
}

TEST(ProfileListRace, RemovingByIdRemovesThatProfileEvenAfterTheListWasReordered)
{
    KeyPageState state;
    ProfileList list(state);
    list.Reset({{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}, {QStringLiteral("c"), 3}});
    list.SelectId(2);
    // The selection is taken before the refill, as a command reads it before its delete.
    const ProfileSelection selected = list.Selected();
    // Meanwhile the worker refilled the list in another order.
    list.Reset({{QStringLiteral("c"), 3}, {QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}});
    // Removal goes by the id read earlier, not by the old index: id 2 was at index 1 and is now at
    // index 2.
    const ProfileRemoval removal = list.RemoveIdSelectingNeighbour(selected.id);
    ASSERT_TRUE(removal.removed);
    EXPECT_EQ(removal.items, (std::vector<ProfileItem>{{QStringLiteral("c"), 3}, {QStringLiteral("a"), 1}}));
    // From c, a, b, removing b leaves c, a; the neighbour selected is at index 1, which is a with
    // id 1, and the page follows it.
    EXPECT_EQ(removal.selectedIndex, 1);
    EXPECT_EQ(list.SelectedId(), 1);
    EXPECT_EQ(state.pageProfile, 1);
}

} // namespace
} // namespace kx
