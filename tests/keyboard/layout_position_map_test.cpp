// Every key of a shipped layout comes back from the simulated keyboard's default key table
// in the program's key position map, at the position its "row_col" gives.
#include "keyboard/layout_file.h"
#include "protocol/key_position_map.h"
#include "sim/sim_key_table.h"
#include "sim/sim_layout_file.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// Fewer keys than this and the program does not import the keyboard's tables.
constexpr int kImportThreshold = 60;

class LayoutPositionMapTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(LayoutPositionMapTest, EveryLayoutKeyIsMappedAtItsPosition)
{
    const QString path = LayoutFilePath(QStringLiteral(KX_SOURCE_DATA_DIR), QString::fromLatin1(GetParam()));
    const std::vector<LayoutKey> keys = ReadLayoutKeys(path);
    ASSERT_FALSE(keys.empty());
    const std::optional<SimKeyLayout> simLayout = SimKeyLayoutFromFile(path);
    ASSERT_TRUE(simLayout);

    const std::vector<std::uint8_t> table = sim::BuildFactoryKeyTable(*simLayout);
    ASSERT_GE(table.size(), static_cast<std::size_t>(KeyPositionMap::kPositionCount) * 3);
    KeyPositionMap map;
    map.Build(table.data(), static_cast<std::size_t>(KeyPositionMap::kPositionCount) * 3);

    EXPECT_EQ(map.KeyCount(), static_cast<int>(keys.size()));
    EXPECT_GT(map.KeyCount(), kImportThreshold);
    for (const LayoutKey& key : keys) {
        EXPECT_EQ(map.PositionOf(key.code), key.TablePosition()) << "code " << key.code;
        EXPECT_EQ(map.CodeAt(key.TablePosition()), key.code) << "code " << key.code;
    }
}

INSTANTIATE_TEST_SUITE_P(Models, LayoutPositionMapTest, ::testing::Values("vx20_ultra", "vx20_core", "vx28"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace kx
