// Helpers shared by the pages.
#include "app/pages/shell_page.h"

namespace kx {

bool IdInRanges(int id, std::initializer_list<std::pair<int, int>> ranges)
{
    for (const auto& [first, last] : ranges) {
        if (id >= first && id <= last)
            return true;
    }
    return false;
}

} // namespace kx
