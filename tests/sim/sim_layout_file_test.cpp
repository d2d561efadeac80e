// The factory key table built from the shipped layout files: every key of the file, at the
// position its "row_col" gives, comes back in the key position map the program reads.
#include "sim/sim_layout_file.h"
#include "sim_host.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

TEST(SimLayoutFile, ShippedLayoutFilesGiveTheFactoryTable)
{
    for (const char* key : {"vx20_ultra", "vx20_core", "vx28"}) {
        const SimModel* model = FindSimModelByKey(key);
        ASSERT_NE(model, nullptr);
        const std::optional<SimKeyLayout> layout =
            SimKeyLayoutFromFile(QString(KX_SOURCE_DATA_DIR) + "/layouts/" + key + ".xml");
        ASSERT_TRUE(layout) << key;
        ManualClock clock;
        SimTransport transport(clock, {0, SimWaits::OnClock});
        auto keyboard = transport.AddKeyboard(model->modelId, *layout);
        const std::map<int, int> map =
            PositionMap(keyboard->Inspect([](const SimFirmware& f) { return f.DefaultKeyTable(); }));
        EXPECT_EQ(map.size(), layout->keys.size()) << key << ": two keys share a position, or one was lost";
        for (const SimKey& k : layout->keys)
            EXPECT_EQ(map.at(k.position), k.code) << key << " position " << k.position;
    }
}

TEST(SimLayoutFile, MissingFileFallsBackToTheBuiltInLayout)
{
    EXPECT_FALSE(SimKeyLayoutFromFile("/nonexistent/layouts/vx28.xml"));
    const SimKeyLayout layout = LoadSimKeyLayout("/nonexistent", 103);
    EXPECT_EQ(layout.keys.size(), BuiltInSimKeyLayout(103).keys.size());
    EXPECT_EQ(LoadSimKeyLayout(KX_SOURCE_DATA_DIR, 101).keys.size(),
              SimKeyLayoutFromFile(QString(KX_SOURCE_DATA_DIR) + "/layouts/vx20_ultra.xml")->keys.size());
}

} // namespace
} // namespace kx::test
