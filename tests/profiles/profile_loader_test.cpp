// The profile initialisation against the simulated keyboard: default profiles of a new store,
// the active profile, the keyboard's tables in the store, and the repeated reads of a keyboard
// that answers with too few keys.
#include "device/device_link.h"
#include "device/manual_clock.h"
#include "features/keys/custom_key_editor.h"
#include "features/keys/key_page_state.h"
#include "features/keys/key_table_device.h"
#include "features/profiles/profile_list.h"
#include "features/profiles/profile_loader.h"
#include "keys/key_page_fakes.h"
#include "profile_fakes.h"
#include "sim/sim_layout_file.h"
#include "sim/sim_transport.h"
#include "store/keyboard_db.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <optional>

namespace kx {
namespace {

// The same model number names the simulated keyboard, the link's model filter and the link's
// current model, so the loader reads this keyboard's tables.
constexpr int kModel = 101;
constexpr int kKeyOne = 0x1E;
constexpr int kKeyF1 = 0x3A;
using Lines = std::vector<std::string>;

class ProfileLoaderTest : public ::testing::Test
{
protected:
    // Without a layout argument the keyboard gets the shipped layout file of kModel. The keyboard
    // is plugged, the link scans, opens and selects the model, and a new store is opened in the
    // test's own temporary folder, so each test starts with no profiles.
    void Connect(std::optional<SimKeyLayout> layout = std::nullopt)
    {
        m_keyboard = m_transport.AddKeyboard(
            kModel, layout ? *layout : LoadSimKeyLayout(QStringLiteral(KX_SOURCE_DATA_DIR), kModel));
        ASSERT_TRUE(m_keyboard);
        m_transport.Plug(m_keyboard);
        m_link.AddModelFilter(0x3F4C, 0x6E70, QString(), kModel, 0);
        m_link.Scan();
        m_link.SetOpen(true);
        m_link.SetCurrentModel(kModel);
        ASSERT_TRUE(m_db.OpenModelDatabase(m_folder.Path(), QStringLiteral("VX20 Ultra")));
    }
    // A missing row fails the test through EXPECT_TRUE, but the helper still returns a default row
    // so the caller's checks go on.
    KeyAssignmentRecord Stored(int profile, int layer, int keyCode)
    {
        KeyAssignmentRecord row;
        EXPECT_TRUE(m_db.GetKeyAssignment(profile, layer, keyCode, row));
        return row;
    }
    // How often the factory table of the standard layer was read from its start.
    int FactoryTableReads() const
    {
        // Each frame adds the boolean of its test, so a frame that matches adds 1 and any other
        // frame adds 0.
        int reads = 0;
        for (const sim::HostFrame& f : m_keyboard->ReceivedFrames())
            reads += f[2] == 0x07 && f[6] == 0 && f[7] == 0;
        return reads;
    }
    // Only sleeps of 100 ms or more are kept, so short pauses between frames do not enter the
    // comparison of retry waits.
    std::vector<int> LongWaits() const
    {
        std::vector<int> waits;
        for (int ms : m_clock.Sleeps())
            if (ms >= 100)
                waits.push_back(ms);
        return waits;
    }

    test::TempFolder m_folder;
    ManualClock m_clock;
    SimTransport m_transport{m_clock, SimTiming{}};
    std::shared_ptr<SimKeyboard> m_keyboard;
    DeviceLink m_link{m_transport, m_clock};
    KeyboardDB m_db;
    KeyPageState m_state;
    ProfileList m_list{m_state};
    test::PendingDispatcher m_dispatcher;
    test::RecordingKeyPageViews m_keyViews;
    test::RecordingProfileViews m_profileViews;
    QString m_word = QStringLiteral("Profile");
    // m_word is read at each call, so a test that changes it later changes the word the loader
    // puts in front of stored profile names.
    TextLookup m_text = [this](int id) { return id == 101 ? m_word : QStringLiteral("t%1").arg(id); };
    CustomKeyEditor m_editor{m_db, m_state, {}, m_dispatcher, m_keyViews, m_text};
    KeyTableDevice m_keys{m_link, m_db, m_text};
    std::vector<KeyItem> m_items = test::ShippedLayoutKeyItems("vx20_ultra");
    // The last argument returns m_items when called, so the loader always sees the shipped
    // layout's keys.
    ProfileLoader m_loader{m_db,           m_list,  m_editor,
                           m_keys,         m_clock, m_dispatcher,
                           m_profileViews, m_text,  [this] { return m_items; }};
};

TEST_F(ProfileLoaderTest, FirstStartMakesThreeProfilesAndReadsTheKeyboardIntoTheFirst)
{
    Connect();
    // Set to a layer other than 0 so the test can see the load put the page back on layer 0.
    m_state.currentLayer = 2;
    // With the full shipped layout the number the load returns equals the layout's key count.
    EXPECT_EQ(m_loader.LoadProfiles(), static_cast<int>(m_items.size()));
    m_dispatcher.Flush();
    // The number after @ is the selected index: profile 1 sits at index 0.
    EXPECT_EQ(m_profileViews.Take(), Lines{"show Profile 1=1 Profile 2=2 Profile 3=3 @0"});
    EXPECT_EQ(m_keyViews.Take(), Lines{"layer 0"});
    EXPECT_EQ(m_state.currentLayer, 0);
    EXPECT_EQ(m_state.pageProfile, 1);
    EXPECT_EQ(m_db.GetActiveProfile(), 1);
    for (int profile = 1; profile <= 3; ++profile) {
        // Profile 1 also holds the keyboard's factory rows of layers 101 .. 107.
        const int rows = m_db.CountKeyAssignments(profile);
        // Each profile holds nine rows per key of the layout; only profile 1 has more, because the
        // factory rows are added to it.
        if (profile == 1)
            EXPECT_GT(rows, static_cast<int>(m_items.size()) * 9);
        else
            EXPECT_EQ(rows, static_cast<int>(m_items.size()) * 9) << profile;
        // The key is spelled as the store has it, and every new profile starts with the value 1.
        EXPECT_EQ(m_db.GetConfigNumber(profile, QStringLiteral("reporte_rate")), 1) << profile;
    }
    // The keyboard's layer 1 gives F1 on the 1 key: read into the active profile; the profiles
    // made before the factory rows were known start from them too.
    for (int profile = 1; profile <= 3; ++profile) {
        EXPECT_EQ(Stored(profile, 1, kKeyOne).macroValue, kKeyF1) << profile;
        EXPECT_EQ(Stored(profile, 1, kKeyOne).macroDesc, QStringLiteral("F1")) << profile;
    }
    // Its factory rows are kept for resets.
    EXPECT_EQ(Stored(1, 101, kKeyOne).macroValue, kKeyF1);
    // A read that returns every key needs no retry, so no long wait is recorded.
    EXPECT_TRUE(LongWaits().empty());
}

TEST_F(ProfileLoaderTest, LaterStartsKeepTheProfilesAndShowStoredNamesInTheCurrentLanguage)
{
    Connect();
    m_loader.LoadProfiles();
    m_db.SetActiveProfile(3);
    m_db.RenameProfile(2, QStringLiteral("Games"));
    // The word changes between the two loads, so the second load must show stored "Profile n"
    // names with the new word, while "Games" stays as typed.
    m_word = QString::fromUtf8("\u914D\u7F6E\u65B9\u6848");
    m_dispatcher.Flush();
    // Discards what the first load showed, so the next Take holds only the second load's output.
    m_profileViews.Take();

    m_loader.LoadProfiles();
    m_dispatcher.Flush();
    EXPECT_EQ(m_profileViews.Take(),
              Lines{"show \u914D\u7F6E\u65B9\u6848 1=1 Games=2 \u914D\u7F6E\u65B9\u6848 3=3 @2"});
    // The page follows the store's active profile, set to 3 before the second load; @2 above is
    // its index.
    EXPECT_EQ(m_state.pageProfile, 3);
    std::vector<ProfileRecord> profiles;
    // The second start makes no new profiles: the store still lists three.
    EXPECT_EQ(m_db.ListProfiles(profiles), 3);
}

TEST_F(ProfileLoaderTest, TooFewKeysAreReadAgainAfter100AndThen1000Milliseconds)
{
    // Twenty keys, far fewer than the shipped layout; key i sends code 0x04 + i.
    SimKeyLayout small;
    for (int i = 0; i < 20; ++i)
        small.keys.push_back({i, 0x04 + i});
    Connect(small);
    EXPECT_EQ(m_loader.LoadProfiles(), 20);
    // Three reads of the factory table from its start: the first, then one retry after 100 ms and
    // one after 1000 ms, after which the loader keeps the 20 keys it got.
    EXPECT_EQ(LongWaits(), (std::vector<int>{100, 1000}));
    EXPECT_EQ(FactoryTableReads(), 3);
    // Nothing is taken from a keyboard that is not trusted.
    EXPECT_EQ(Stored(1, 0, 0x04).macroValue, 0x04);
    std::vector<KeyAssignmentRecord> factory;
    // Layer 101, where profile 1 keeps factory rows, stays empty.
    EXPECT_EQ(m_db.ListKeyAssignments(1, 101, factory), 0);
}

} // namespace
} // namespace kx
