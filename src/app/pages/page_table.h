// The main window's pages in tab order: title, icon, layout, the control ids each page owns,
// what the idle worker does while it shows, and how it is made.
#pragma once

#include "app/pages/shell_page.h"
#include "device/device_state.h"

#include <functional>
#include <memory>
#include <vector>

namespace kx {

struct ControlRange
{
    int first = 0;
    int last = 0;
    bool Holds(int id) const { return id >= first && id <= last; }
};

using PageFactory = std::function<std::unique_ptr<ShellPage>(PageHost& host)>;

struct PageSpec
{
    int itemId = 0;
    int titleTextId = 0;
    const char* icon = "";
    int layoutId = 0;
    std::vector<ControlRange> controls;
    PageIdleWork idleWork = PageIdleWork::LiveReports;
    PageFactory create;

    bool Owns(int id) const;
};

// The six pages with the shell's own factories (the custom-key page without its key logic, which
// the wiring hands in).
std::vector<PageSpec> DefaultPageTable();

// The control ids of the profile bar the pages share (each page's box and more-profile button);
// they belong to no page's ranges.
const std::vector<ControlRange>& ProfileBarControls();

// Descriptions of ranges that overlap: two pages', or a page's and the profile bar's. Empty
// when every id has one owner.
std::vector<QString> OverlappingControlRanges(const std::vector<PageSpec>& pages);

} // namespace kx
