// A minimal report-descriptor walker: sizes, counts and report ids of the main items.
#include "device/report_descriptor.h"

#include <algorithm>
#include <map>
#include <vector>

namespace kx {

namespace {

// Item tags with their type bits (bits 2..7 of the prefix byte).
constexpr std::uint8_t kInput = 0x80;
constexpr std::uint8_t kOutput = 0x90;
constexpr std::uint8_t kFeature = 0xB0;
constexpr std::uint8_t kReportSize = 0x74;
constexpr std::uint8_t kReportId = 0x84;
constexpr std::uint8_t kReportCount = 0x94;
constexpr std::uint8_t kPush = 0xA4;
constexpr std::uint8_t kPop = 0xB4;
constexpr std::uint8_t kLongItem = 0xFE;
// Pushes past this depth are dropped and a Pop with an empty stack is ignored, so the stack stays
// bounded and never underflows whatever the descriptor holds.
constexpr std::size_t kMaxPushDepth = 16;

// The global item state that Push saves and Pop restores; each main item is sized from the values
// it holds when that item is met.
struct Globals
{
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint32_t reportId = 0;
};

// Whole bytes of a report plus one for the id byte; e.g. a report size of 8 times a count of 64
// gives 512 bits, 64 bytes, so 65. Zero bits give 0, and the cap keeps the result within int.
int BytesWithId(std::uint64_t bits)
{
    return bits == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>((bits + 7) / 8, 1u << 20)) + 1;
}

} // namespace

bool ParseReportLengths(const std::uint8_t* descriptor, std::size_t size, ReportLengths& lengths)
{
    Globals globals;
    std::vector<Globals> stack;
    // Bits per report id, per main item kind.
    std::map<std::uint32_t, std::uint64_t> inputBits, outputBits, featureBits;

    std::size_t i = 0;
    while (i < size) {
        const std::uint8_t prefix = descriptor[i];
        // A long item is its prefix, a data-size byte, a tag byte and that many data bytes; it is
        // skipped unread, and a skip past the end just ends the loop.
        if (prefix == kLongItem) {
            if (i + 1 >= size) {
                return false;
            }
            i += 3 + descriptor[i + 1];
            continue;
        }
        static constexpr std::size_t kDataSizes[] = {0, 1, 2, 4};
        // The low two prefix bits pick 0, 1, 2 or 4 data bytes.
        const std::size_t dataSize = kDataSizes[prefix & 0x03];
        if (i + 1 + dataSize > size) {
            return false;
        }
        std::uint32_t value = 0;
        for (std::size_t b = 0; b < dataSize; ++b) {
            // Data bytes are little-endian.
            value |= static_cast<std::uint32_t>(descriptor[i + 1 + b]) << (8 * b);
        }
        // Taken from the globals before this item is applied, and used only when the item is a
        // main item.
        const std::uint64_t itemBits = static_cast<std::uint64_t>(globals.reportSize) * globals.reportCount;
        switch (prefix & 0xFC) {
        case kInput:
            inputBits[globals.reportId] += itemBits;
            break;
        case kOutput:
            outputBits[globals.reportId] += itemBits;
            break;
        case kFeature:
            featureBits[globals.reportId] += itemBits;
            break;
        case kReportSize:
            globals.reportSize = value;
            break;
        case kReportCount:
            globals.reportCount = value;
            break;
        case kReportId:
            globals.reportId = value;
            break;
        case kPush:
            if (stack.size() < kMaxPushDepth) {
                stack.push_back(globals);
            }
            break;
        case kPop:
            if (!stack.empty()) {
                globals = stack.back();
                stack.pop_back();
            }
            break;
        default:
            break;
        }
        i += 1 + dataSize;
    }

    // Each kind's length is its longest report over all ids, so reports under different ids are
    // not added together.
    const auto longest = [](const std::map<std::uint32_t, std::uint64_t>& bits) {
        int bytes = 0;
        for (const auto& entry : bits) {
            bytes = std::max(bytes, BytesWithId(entry.second));
        }
        return bytes;
    };
    lengths.input = longest(inputBits);
    lengths.output = longest(outputBits);
    lengths.feature = longest(featureBits);
    return lengths.input > 0 || lengths.output > 0 || lengths.feature > 0;
}

} // namespace kx
