// A simulated bootloader: the keyboard's HID bootloader (0x6F36 / 0x6F23) or the CH375 one,
// with its flash memory and its answers to the flashing commands.
#include "sim/sim_bootloader.h"

#include <algorithm>
#include <cstring>

namespace kx {

namespace {

// The command bytes both bootloaders share. HID reads them at index 1, after the report id, and
// CH375 reads them at index 0.
constexpr std::uint8_t kProgram = 0x80;
constexpr std::uint8_t kErase = 0x81;
constexpr std::uint8_t kVerify = 0x82;
constexpr std::uint8_t kEnd = 0x83;
constexpr std::uint8_t kFinal = 0x84;

// HID command places (report id at 0).
constexpr std::size_t kHidCommand = 1;
// The length is a single byte, so a frame can ask for up to 255 bytes. Program and Verify are
// reached only when it is at most kHidChunkMax, because the && stops the check first.
constexpr std::size_t kHidLength = 2;
constexpr std::size_t kHidOffset = 3; // 32-bit little-endian
constexpr std::size_t kHidData = 7;
// An erase puts the vendor and product ids where program puts its offset, each 16-bit
// little-endian. An erase whose ids differ from the constructor's fails and leaves the flash as it
// was.
constexpr std::size_t kHidEraseVendor = 3;
constexpr std::size_t kHidEraseProduct = 5;
constexpr std::size_t kHidChunkMax = 32;
// CH375 command places (no report id).
constexpr std::size_t kChCommand = 0;
// Program and verify frames must be exactly kChData plus the length byte long. For example, a
// 60-byte chunk needs a 64-byte frame.
constexpr std::size_t kChLength = 1;
constexpr std::size_t kChOffset = 2; // 16-bit little-endian
constexpr std::size_t kChData = 4;
constexpr std::size_t kChChunkMax = 60;
// Byte 0 of a CH375 reply holds the status and byte 1 stays 0.
constexpr std::size_t kChReplySize = 2;

// Status in the first two reply bytes: both 0 for success.
constexpr std::uint8_t kFailed = 0x01;

// Both bytes are promoted to int before the shift, so 0x34, 0x12 gives 0x1234.
std::uint16_t Little16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

// Each byte is widened to 32 bits before its shift, so a set top bit in the fourth byte lands in
// bit 31 without a signed shift.
std::uint32_t Little32(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

} // namespace

// The flash starts at 0xFF, the erased value. m_state starts all false, so every program fails
// until an erase succeeds.
SimBootloader::SimBootloader(SimBootloaderKind kind, std::uint16_t vendorId, std::uint16_t productId,
                             int serial)
    : m_kind(kind), m_vendorId(vendorId), m_productId(productId), m_serial(serial),
      m_flash(kSimFlashSize, 0xFF)
{
}

// The drop countdown and the dispatch run under the mutex. The drop callback runs only after the
// lock is released, because std::mutex is not recursive and a callback that calls back into this
// object (such as SetAttached) would otherwise deadlock.
std::optional<std::vector<std::uint8_t>> SimBootloader::Handle(const std::uint8_t* data, std::size_t length,
                                                               bool* finished)
{
    bool last = false;
    if (finished)
        *finished = false;
    // Null or empty input gets no answer and does not use up the drop countdown.
    if (data == nullptr || length == 0)
        return std::nullopt;
    std::function<void()> drop;
    std::optional<std::vector<std::uint8_t>> reply;
    {
        std::lock_guard lock(m_mutex);
        // A countdown of 0 means the allowed commands are used up. For example,
        // DropLinkAfterCommands(2) lets two commands through (2 to 1, then 1 to 0), and the third
        // is swallowed; the countdown then switches itself off.
        if (m_commandsBeforeDrop == 0) {
            // The link is gone: the command never arrives.
            m_commandsBeforeDrop = -1;
            m_attached = false;
            drop = m_dropped;
        } else {
            // A negative countdown means no drop is set, and it stays untouched.
            if (m_commandsBeforeDrop > 0)
                --m_commandsBeforeDrop;
            if (m_kind == SimBootloaderKind::Ch375) {
                reply = HandleCh375(data, length);
            } else {
                reply = HandleHid(data, length, last);
                // Only HID can report a finished flash; the CH375 end command has no answer and
                // leaves `finished` false.
                if (finished)
                    *finished = last;
            }
        }
    }
    // Runs the copy taken under the lock, so a callback replaced meanwhile does not matter.
    if (drop)
        drop();
    return reply;
}

void SimBootloader::DropLinkAfterCommands(int commands)
{
    std::lock_guard lock(m_mutex);
    m_commandsBeforeDrop = commands;
}

void SimBootloader::SetDropCallback(std::function<void()> callback)
{
    std::lock_guard lock(m_mutex);
    m_dropped = std::move(callback);
}

// Reads only the first six flash bytes: four magic bytes, compared without a terminator, and then
// the release number. A flash shorter than that, or one without the magic, gives nothing.
std::optional<std::uint16_t> FlashedRelease(const SimBootloader& bootloader)
{
    constexpr std::size_t kMagicSize = 4;
    const std::vector<std::uint8_t> head = bootloader.Flash(kMagicSize + 2);
    if (head.size() < kMagicSize + 2 || std::memcmp(head.data(), kSimFirmwareMagic, kMagicSize) != 0)
        return std::nullopt;
    return static_cast<std::uint16_t>(head[kMagicSize] | (head[kMagicSize + 1] << 8));
}

// The callback is copied under the lock and called without it. Flash and state stay as they are.
void SimBootloader::Restart()
{
    std::function<void()> callback;
    {
        std::lock_guard lock(m_mutex);
        callback = m_finished;
    }
    if (callback)
        callback();
}

// Called with the lock held. Testing offset first means size minus offset cannot wrap, and
// comparing length against that difference avoids overflowing offset plus length. For example,
// offset 32 with length 32 raises highestByte to at least 64.
bool SimBootloader::Program(std::size_t offset, const std::uint8_t* chunk, std::size_t length)
{
    if (!m_state.erased || offset > m_flash.size() || length > m_flash.size() - offset)
        return false;
    std::memcpy(m_flash.data() + offset, chunk, length);
    m_state.highestByte = std::max(m_state.highestByte, offset + length);
    ++m_state.programmedChunks;
    return true;
}

// Unlike Program, this needs no prior erase; it only compares bytes within bounds.
bool SimBootloader::Verify(std::size_t offset, const std::uint8_t* chunk, std::size_t length) const
{
    if (offset > m_flash.size() || length > m_flash.size() - offset)
        return false;
    return std::memcmp(m_flash.data() + offset, chunk, length) == 0;
}

std::vector<std::uint8_t> SimBootloader::HandleHid(const std::uint8_t* data, std::size_t length,
                                                   bool& finished)
{
    // A short write reads as zeros past its end, and every fixed index stays inside the 1024-byte
    // buffer.
    std::vector<std::uint8_t> command(kSimBootloaderReportSize, 0);
    std::memcpy(command.data(), data, std::min(length, command.size()));
    bool ok = false;
    const std::size_t chunk = command[kHidLength];
    // An unknown command leaves ok false, so it counts as a failure and gets a failed status.
    switch (command[kHidCommand]) {
    case kErase:
        ok = Little16(&command[kHidEraseVendor]) == m_vendorId &&
             Little16(&command[kHidEraseProduct]) == m_productId;
        if (ok) {
            // An erase also resets every counter, so the state afterwards describes only the
            // current flash.
            std::fill(m_flash.begin(), m_flash.end(), 0xFF);
            m_state = {};
            m_state.erased = true;
        }
        break;
    case kProgram:
        ok = chunk <= kHidChunkMax && Program(Little32(&command[kHidOffset]), &command[kHidData], chunk);
        break;
    case kVerify:
        ok = chunk <= kHidChunkMax && Verify(Little32(&command[kHidOffset]), &command[kHidData], chunk);
        if (ok)
            ++m_state.verifiedChunks;
        break;
    case kEnd:
        // End needs only a successful erase, not any programmed chunk.
        ok = m_state.erased;
        m_state.ended = ok;
        break;
    case kFinal:
        // Final is accepted only after End, and it is the only command that reports a finished
        // flash to Handle.
        ok = m_state.ended;
        m_state.finished = ok;
        finished = ok;
        break;
    default:
        break;
    }
    if (!ok)
        ++m_state.failedCommands;
    // A HID reply is always a full report, with the status in byte 0.
    std::vector<std::uint8_t> reply(kSimBootloaderReportSize, 0);
    reply[0] = ok ? 0 : kFailed;
    return reply;
}

std::optional<std::vector<std::uint8_t>> SimBootloader::HandleCh375(const std::uint8_t* data,
                                                                    std::size_t length)
{
    bool ok = false;
    // The length byte is read only when it was sent. Handle guarantees at least one byte, so
    // reading the command byte is in range.
    const std::size_t chunk = length > kChLength ? data[kChLength] : 0;
    const bool exact = length == kChData + chunk;
    switch (data[kChCommand]) {
    case kErase:
        // An erase must be exactly kChData bytes long; its other bytes are not checked.
        ok = length == kChData;
        if (ok) {
            std::fill(m_flash.begin(), m_flash.end(), 0xFF);
            m_state = {};
            m_state.erased = true;
        }
        break;
    case kProgram:
        // Because `exact` is tested first, the offset is read only once the frame is long enough
        // to hold it.
        ok = exact && chunk <= kChChunkMax && Program(Little16(&data[kChOffset]), &data[kChData], chunk);
        break;
    case kVerify:
        ok = exact && chunk <= kChChunkMax && Verify(Little16(&data[kChOffset]), &data[kChData], chunk);
        if (ok)
            ++m_state.verifiedChunks;
        break;
    case kEnd:
        // End never counts as a failure, even when it is refused, and it sets `finished` in the
        // state without Handle reporting it.
        m_state.ended = length == kChData && m_state.erased;
        m_state.finished = m_state.ended;
        return std::nullopt;
    default:
        break;
    }
    if (!ok)
        ++m_state.failedCommands;
    std::vector<std::uint8_t> reply(kChReplySize, 0);
    reply[0] = ok ? 0 : kFailed;
    return reply;
}

// Returns a copy taken under the lock, so tests see a consistent snapshot.
SimFlashState SimBootloader::State() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

// The length is clamped to the flash size, so an oversized request returns the whole flash.
std::vector<std::uint8_t> SimBootloader::Flash(std::size_t length) const
{
    std::lock_guard lock(m_mutex);
    return {m_flash.begin(), m_flash.begin() + static_cast<std::ptrdiff_t>(std::min(length, m_flash.size()))};
}

// Generation counts only unplugged-to-plugged changes, so repeated true calls do not count. After
// a link drop clears m_attached, the next plug counts up.
void SimBootloader::SetAttached(bool attached)
{
    std::lock_guard lock(m_mutex);
    if (attached && !m_attached)
        ++m_generation;
    m_attached = attached;
}

bool SimBootloader::Attached() const
{
    std::lock_guard lock(m_mutex);
    return m_attached;
}

int SimBootloader::Generation() const
{
    std::lock_guard lock(m_mutex);
    return m_generation;
}

void SimBootloader::SetFinishedCallback(std::function<void()> callback)
{
    std::lock_guard lock(m_mutex);
    m_finished = std::move(callback);
}

} // namespace kx
