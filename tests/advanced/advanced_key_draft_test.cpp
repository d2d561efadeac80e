// The advanced-key editor's draft: what its OK refuses, the record each kind stores, and a stored
// record read back for editing.
#include "features/advanced/advanced_key_draft.h"
#include "store/keyboard_db.h"
#include "store/records.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// The macroType value of each advanced kind, then the key codes used by the drafts.
constexpr int kDks = 14, kMt = 15, kTgl = 16, kRs = 17, kSocd = 18, kOks = 19;
constexpr int kKeyA = 0x04, kKeyD = 0x07, kKeyW = 0x1A, kEsc = 0x29, kCapsLock = 0x39, kLeftCtrl = 0xE0;

// A draft of one kind with every other field at its default, so each case sets only what it tests.
AdvancedKeyDraft Draft(int type)
{
    AdvancedKeyDraft draft;
    draft.macroType = type;
    return draft;
}

TEST(AdvancedKeyDraft, OkRefusesAKindWithoutItsKeysAndAPairOfOneKey)
{
    struct Case
    {
        const char* what;
        AdvancedKeyDraft draft;
        DraftProblem problem;
    };
    AdvancedKeyDraft dks = Draft(kDks);
    dks.keyCode = kKeyW;
    AdvancedKeyDraft dksWithAction = dks;
    // One of the four DKS action slots filled is enough for OK; which slot doesn't matter here.
    dksWithAction.actions[2] = {kKeyA, QStringLiteral("A"), 0x1};
    AdvancedKeyDraft mtTapOnly = Draft(kMt);
    mtTapOnly.keyCode = kCapsLock, mtTapOnly.firstKey = kEsc;
    AdvancedKeyDraft mt = mtTapOnly;
    mt.secondKey = kLeftCtrl;
    AdvancedKeyDraft mtNoPictureKey = mt;
    // MT also needs the key on the picture, even with its tap and hold keys set.
    mtNoPictureKey.keyCode = 0;
    AdvancedKeyDraft tgl = Draft(kTgl);
    tgl.keyCode = kKeyA;
    AdvancedKeyDraft tglWithKey = tgl;
    tglWithKey.firstKey = kKeyD;
    AdvancedKeyDraft halfPair = Draft(kSocd);
    halfPair.pairFirst = kKeyA;
    AdvancedKeyDraft pair = halfPair;
    pair.pairSecond = kKeyD;
    AdvancedKeyDraft samePair = halfPair;
    // Both pair keys set but equal gives SameKeys, not MissingKey.
    samePair.pairSecond = kKeyA;
    const Case cases[] = {
        {"DKS without an action key", dks, DraftProblem::MissingKey},
        {"DKS with one action", dksWithAction, DraftProblem::None},
        {"MT without its hold key", mtTapOnly, DraftProblem::MissingKey},
        {"MT complete", mt, DraftProblem::None},
        {"MT without a key on the picture", mtNoPictureKey, DraftProblem::MissingKey},
        {"TGL without its key", tgl, DraftProblem::MissingKey},
        {"TGL complete", tglWithKey, DraftProblem::None},
        {"pair with one key", halfPair, DraftProblem::MissingKey},
        {"pair of two keys", pair, DraftProblem::None},
        {"pair of one key twice", samePair, DraftProblem::SameKeys},
        {"no advanced kind", Draft(2), DraftProblem::NotAdvanced},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckDraft(c.draft), c.problem) << c.what;
}

TEST(AdvancedKeyDraft, EachKindStoresItsValuesWhereTheRecordKeepsThem)
{
    struct Expected
    {
        const char* what;
        AdvancedKeyDraft draft;
        int keyValue, key1, key2, reserved;
        const char* key1Name;
    };
    AdvancedKeyDraft dks = Draft(kDks);
    dks.keyCode = kKeyW;
    // The four travel points are packed two per value, low byte first: 15 | 20 << 8 is 0x140F and
    // 30 | 35 << 8 is 0x231E.
    dks.points = {15, 20, 30, 35};
    // Actions in slots 0 and 2, with slots 1 and 3 empty. The expected key1Name "A++D+" joins the
    // four names with "+", and the empty names leave nothing between them.
    dks.actions = {DksKeyAction{kKeyA, QStringLiteral("A"), 1}, {}, {kKeyD, QStringLiteral("D"), 2}, {}};
    AdvancedKeyDraft mt = Draft(kMt);
    // The expected reserved of 200 is ten times holdSteps 20.
    mt.keyCode = kCapsLock, mt.firstKey = kEsc, mt.secondKey = kLeftCtrl, mt.holdSteps = 20;
    mt.firstName = QStringLiteral("Esc");
    AdvancedKeyDraft tgl = Draft(kTgl);
    tgl.keyCode = kKeyA, tgl.firstKey = kKeyD, tgl.firstName = QStringLiteral("D");
    AdvancedKeyDraft rs = Draft(kRs);
    rs.pairFirst = kKeyA, rs.pairSecond = kKeyD, rs.sensitivity = 20, rs.actuation = 75;
    AdvancedKeyDraft socd = rs;
    socd.macroType = kSocd, socd.mode = 2, socd.separateSensitivity = true, socd.sensitivity = 10;
    socd.releaseSensitivity = 30;
    AdvancedKeyDraft socdJoined = socd;
    // Without separate sensitivity, the expected key2 repeats the press sensitivity in both
    // halves.
    socdJoined.separateSensitivity = false; // the release slider's value no longer counts
    AdvancedKeyDraft oks = rs;
    // Sensitivity 500 is expected clamped to 110 and actuation 1 raised to 5.
    oks.macroType = kOks, oks.mode = 3, oks.sensitivity = 500, oks.actuation = 1; // clamped
    const Expected cases[] = {
        {"DKS", dks, kKeyW, 0x140F, 0x231E, kKeyW, "A++D+"},
        {"MT", mt, kCapsLock, kEsc, kLeftCtrl, 200, "Esc"},
        {"TGL", tgl, kKeyA, kKeyD, 0, 0, "D"},
        {"RS", rs, kKeyA | (kKeyD << 16), 1, 20 | (20 << 16), 75, ""},
        {"SOCD separate", socd, kKeyA | (kKeyD << 16), 0x21, 10 | (30 << 16), 75, ""},
        {"SOCD joined", socdJoined, kKeyA | (kKeyD << 16), 0x21, 10 | (10 << 16), 75, ""},
        {"OKS clamped", oks, kKeyA | (kKeyD << 16), 0x31, 110 | (110 << 16), 5, ""},
    };
    for (const Expected& c : cases) {
        // The draft becomes a record for profile 3; the last argument isn't checked by these
        // cases.
        const AdvancedKeyRecord record = RecordOfDraft(c.draft, 3, 1);
        EXPECT_EQ(record.macroType, c.draft.macroType) << c.what;
        EXPECT_EQ(record.profile, 3) << c.what;
        EXPECT_EQ(record.keyValue, c.keyValue) << c.what;
        EXPECT_EQ(record.key1Value, c.key1) << c.what;
        EXPECT_EQ(record.key2Value, c.key2) << c.what;
        EXPECT_EQ(record.reserved, c.reserved) << c.what;
        EXPECT_EQ(record.key1Name, QString::fromUtf8(c.key1Name)) << c.what;
    }
}

class StoredDraftTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_db.OpenModelDatabase(m_folder.Path(), QStringLiteral("VX20 Ultra")));
        // Drafts are stored under a real profile, because a profile of 0 is refused.
        m_profile = m_db.AddProfile({0, 1, QStringLiteral("p"), 0});
        ASSERT_GT(m_profile, 0);
    }
    // Lists the action items stored for an advanced key id; empty if there are none.
    std::vector<KeyItemRecord> Items(int id)
    {
        std::vector<KeyItemRecord> items;
        m_db.ListKeyItems(id, items);
        return items;
    }

    test::TempFolder m_folder;
    KeyboardDB m_db;
    int m_profile = 0;
};

// A DKS always has four actions in order, an edit writes them anew instead of adding four more,
// and the record comes back as it was edited.
TEST_F(StoredDraftTest, ADksKeepsExactlyFourActionsThroughAnEditAndLoadsBack)
{
    AdvancedKeyDraft dks = Draft(kDks);
    dks.keyCode = kKeyW;
    // The expected trigger states put each point in a nibble of its own: down at point 0 is
    // 0x0001, up at point 3 is 0x2000, and down at point 2 is 0x0100.
    dks.actions[0] = {kKeyA, QStringLiteral("A"), DksTriggerBit(0, DksEdge::Down) | DksTriggerBit(3, DksEdge::Up)};
    // Id 0 stores a new record and returns its id, which must be positive.
    const int id = StoreDraft(m_db, dks, m_profile, 0, 0);
    ASSERT_GT(id, 0);
    ASSERT_EQ(Items(id).size(), 4u);

    dks.points = {10, 25, 30, 40};
    dks.actions[3] = {kKeyD, QStringLiteral("D"), DksTriggerBit(2, DksEdge::Down)};
    // Passing the existing id updates that record and returns the same id.
    EXPECT_EQ(StoreDraft(m_db, dks, m_profile, 0, id), id);
    const std::vector<KeyItemRecord> items = Items(id);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].keyValue, kKeyA);
    EXPECT_EQ(items[0].triggerState1, 0x2001);
    EXPECT_EQ(items[3].keyValue, kKeyD);
    EXPECT_EQ(items[3].triggerState1, 0x0100);

    AdvancedKeyDraft loaded;
    ASSERT_TRUE(LoadDraft(m_db, id, loaded));
    EXPECT_EQ(loaded.points, (std::array<int, 4>{10, 25, 30, 40}));
    EXPECT_EQ(loaded.actions[3].keyName, QStringLiteral("D"));
    EXPECT_EQ(loaded.keyCode, kKeyW);
}

// An edit cannot turn a record into another kind, nor store what OK would refuse, nor store for
// an empty profile box.
TEST_F(StoredDraftTest, NothingIsStoredForAnotherKindAnIncompleteDraftOrNoProfile)
{
    AdvancedKeyDraft tgl = Draft(kTgl);
    tgl.keyCode = kKeyA, tgl.firstKey = kKeyD;
    const int id = StoreDraft(m_db, tgl, m_profile, 0, 0);
    ASSERT_GT(id, 0);
    AdvancedKeyDraft mt = Draft(kMt);
    mt.keyCode = kKeyA, mt.firstKey = kEsc, mt.secondKey = kLeftCtrl;
    // Storing another kind over an existing id returns 0 and leaves the stored kind unchanged.
    EXPECT_EQ(StoreDraft(m_db, mt, m_profile, 0, id), 0);
    AdvancedKeyRecord stored;
    ASSERT_TRUE(m_db.GetAdvancedKey(id, stored));
    EXPECT_EQ(stored.macroType, kTgl);

    tgl.firstKey = 0;
    // A draft that CheckDraft would refuse returns 0 and stores nothing.
    EXPECT_EQ(StoreDraft(m_db, tgl, m_profile, 0, 0), 0);
    tgl.firstKey = kKeyD;
    // Profile 0 also returns 0; the count below proves that only the first TGL exists.
    EXPECT_EQ(StoreDraft(m_db, tgl, 0, 0, 0), 0);
    std::vector<AdvancedKeyRecord> all;
    m_db.ListAdvancedKeys(m_profile, all);
    EXPECT_EQ(all.size(), 1u);
}

// A SOCD record reads back with its pair, mode and separate sensitivities.
TEST_F(StoredDraftTest, ASocdPairLoadsBackWithItsModeAndSensitivities)
{
    AdvancedKeyDraft socd = Draft(kSocd);
    socd.pairFirst = kKeyA, socd.pairSecond = kKeyD, socd.mode = 3, socd.separateSensitivity = true;
    socd.sensitivity = 12, socd.releaseSensitivity = 40, socd.actuation = 100;
    const int id = StoreDraft(m_db, socd, m_profile, 0, 0);
    AdvancedKeyDraft loaded;
    ASSERT_TRUE(LoadDraft(m_db, id, loaded));
    EXPECT_EQ(loaded.pairFirst, kKeyA);
    EXPECT_EQ(loaded.pairSecond, kKeyD);
    EXPECT_EQ(loaded.mode, 3);
    EXPECT_TRUE(loaded.separateSensitivity);
    EXPECT_EQ(loaded.sensitivity, 12);
    EXPECT_EQ(loaded.releaseSensitivity, 40);
    EXPECT_EQ(loaded.actuation, 100);
    // An id with no record makes LoadDraft return false.
    EXPECT_FALSE(LoadDraft(m_db, id + 100, loaded));
}

} // namespace
} // namespace kx
