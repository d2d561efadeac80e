// The pages of the main window and the control ids they own.
#include "app/pages/page_table.h"

#include "app/control_ids.h"
#include "app/pages/advanced_key/advanced_key_page.h"
#include "app/pages/custom_key_page.h"
#include "app/pages/lighting/lighting_page.h"
#include "app/pages/macro/macro_page.h"
#include "app/pages/performance/performance_ids.h"
#include "app/pages/performance/performance_page.h"
#include "app/pages/settings_page.h"
#include "texts/text_ids.h"

namespace kx {

namespace {

// The table holds factories rather than pages; each call builds a new PageType over the host it is
// given.
template <typename PageType> PageFactory Make()
{
    return [](PageHost& host) { return std::make_unique<PageType>(host); };
}

// The performance page's range starts and ends at the window's kTickRate and kTachyonMode, while
// its handlers match perf_control ids. If the two sets ever differ, compilation stops here instead
// of the boxes going unhandled.
static_assert(perf_control::kTickRateBox == control_id::kTickRate && perf_control::kDebounceBox == control_id::kDebounce &&
                  perf_control::kReportRateBox == control_id::kReportRate &&
                  perf_control::kTachyonBox == control_id::kTachyonMode,
              "the performance page handles the window's option boxes by their ids");

// A range with a readable owner name, used only to describe overlaps.
struct Owner
{
    QString name;
    ControlRange range;
};

} // namespace

// Ranges are inclusive at both ends, and the first match wins. A page with no ranges owns nothing.
bool PageSpec::Owns(int id) const
{
    for (const ControlRange& range : controls) {
        if (range.Holds(id))
            return true;
    }
    return false;
}

const std::vector<ControlRange>& ProfileBarControls()
{
    // Each pair is an inclusive first and last id, built once on first call and shared afterwards.
    static const std::vector<ControlRange> ids = {{85, 86}, {105, 106}, {139, 140}, {218, 219}, {275, 276}};
    return ids;
}

std::vector<PageSpec> DefaultPageTable()
{
    // Entries are in tab order. {80, 80} is a single id. Only the lighting page's idle work is
    // LiveColours.
    return {
        {page_item::kCustomKeys,
         text_id::kTabCustomKeys,
         "icon/tab_customkey.png",
         control_id::kCustomKeyLayout,
         {{80, 80}, {87, 93}, {95, 97}, {102, 102}, {120, 120}},
         PageIdleWork::LiveReports,
         Make<CustomKeyPage>()},
        {page_item::kPerformance,
         text_id::kTabPerformance,
         "icon/tab_perf.png",
         control_id::kPerformanceLayout,
         // The device-option boxes of the window's bottom bar are handled here too.
         {{control_id::kTickRate, control_id::kTachyonMode}, {270, 270}, {277, 327}},
         PageIdleWork::LiveReports,
         Make<PerformancePage>()},
        {page_item::kAdvancedKeys,
         text_id::kTabAdvancedKeys,
         "icon/tab_advkey.png",
         control_id::kAdvancedKeyLayout,
         // Reset key and reset all, the profile files, the layer selector, the page's own picture,
         // list, delete button and key check, and the six kind buttons.
         {{107, 115}, {121, 126}},
         PageIdleWork::LiveReports,
         Make<AdvancedKeyPage>()},
        {page_item::kMacros,
         text_id::kTabMacros,
         "icon/tab_macro.png",
         control_id::kMacroLayout,
         {{220, 221}, {224, 262}},
         PageIdleWork::LiveReports,
         Make<MacroPage>()},
        {page_item::kLighting,
         text_id::kTabLighting,
         "icon/tab_light.png",
         control_id::kLightingLayout,
         // The light controls and the page's own labels and painting tools between them; the
         // music controls at 205 .. 211.
         {{136, 136}, {142, 212}},
         PageIdleWork::LiveColours,
         Make<LightingPage>()},
        {page_item::kSettings,
         text_id::kTabSettings,
         "icon/tab_config.png",
         control_id::kSettingsLayout,
         {{control_id::kSoftwareCheck, control_id::kLightingSdkSwitch}},
         PageIdleWork::LiveReports,
         Make<SettingsPage>()},
    };
}

std::vector<QString> OverlappingControlRanges(const std::vector<PageSpec>& pages)
{
    // The profile bar's ranges go first, then each page's ranges in table order. Ranges of the
    // same page are compared too, so a page that overlaps itself is reported with its own name
    // twice.
    std::vector<Owner> owners;
    for (const ControlRange& range : ProfileBarControls())
        owners.push_back({QStringLiteral("profile bar"), range});
    for (const PageSpec& page : pages) {
        for (const ControlRange& range : page.controls)
            owners.push_back({QStringLiteral("page %1").arg(page.itemId), range});
    }
    std::vector<QString> overlaps;
    for (std::size_t i = 0; i < owners.size(); ++i) {
        // Each pair is checked once (j > i), so n ranges take n(n-1)/2 checks.
        for (std::size_t j = i + 1; j < owners.size(); ++j) {
            const ControlRange& a = owners[i].range;
            const ControlRange& b = owners[j].range;
            // Inclusive ranges meet when each starts no later than the other ends. For example,
            // [87, 93] and [93, 95] overlap at 93, but [85, 86] and [87, 93] do not.
            if (a.first <= b.last && b.first <= a.last) {
                overlaps.push_back(QStringLiteral("%1 [%2, %3] and %4 [%5, %6]")
                                       .arg(owners[i].name)
                                       .arg(a.first)
                                       .arg(a.last)
                                       .arg(owners[j].name)
                                       .arg(b.first)
                                       .arg(b.last));
            }
        }
    }
    return overlaps;
}

} // namespace kx
