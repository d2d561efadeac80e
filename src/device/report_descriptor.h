// Report lengths of a HID interface from its report descriptor, counted as the system counts
// them: the longest report of each kind in bytes, plus one for the report id.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx {

struct ReportLengths
{
    int input = 0;
    int output = 0;
    int feature = 0;
};

// Parses the short items of a report descriptor. Returns false for a descriptor that ends
// inside an item or has no reports at all.
bool ParseReportLengths(const std::uint8_t* descriptor, std::size_t size, ReportLengths& lengths);

} // namespace kx
