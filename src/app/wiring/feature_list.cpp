// The program's features, one line each.
#include "app/wiring/feature_list.h"

#include "app/control_ids.h"
#include "app/pages/custom_key_page.h"
#include "features/profiles/key_profile_core.h"

namespace kx {

namespace {

std::vector<std::unique_ptr<Feature>> KeysAndProfiles(FeatureLogic& logic)
{
    return logic.keyProfiles.MakeFeatures();
}

PageFactory CustomKeyPageOver(FeatureLogic& logic)
{
    const CustomKeyLogic keys{&logic.keyProfiles, &logic.keyPageViews, &logic.keyPicture};
    return [keys](PageHost& host) { return std::make_unique<CustomKeyPage>(host, keys); };
}

} // namespace

const std::vector<FeatureEntry>& FeatureList()
{
    static const std::vector<FeatureEntry> list = {
        // Keys and profiles share one core; the custom-key page also keeps the profile bar.
        {KeysAndProfiles, page_item::kCustomKeys, CustomKeyPageOver},
    };
    return list;
}

} // namespace kx
