// ExchangeFrame and QueryFrame: sending one host frame and waiting for its reply, with the
// protocol's waits, retries and time-outs, all on the link's clock.
#include "device/clock.h"
#include "device/device_link.h"
#include "device/hid_transport.h"

#include <algorithm>

namespace kx {

namespace {

// ExchangeFrame timing.
constexpr int kExchangeSettleMs = 2; // before sending, before a second write, before reading
constexpr int kExchangeReadTries = 20;
constexpr int kExchangeReadTimeoutMs = 30;
constexpr int kExchangeLastChanceWaitMs = 100;
constexpr int kExchangeLastChanceTimeoutMs = 50;

// QueryFrame timing.
constexpr int kQueryReadTries = 3;
constexpr int kQueryReadTimeoutMs = 50;

// QueryFrame sends only the first 64 bytes; the HID layer pads the last one with 0.
constexpr std::size_t kQueryWriteLength = kFrameSize - 1;
constexpr std::size_t kQueryChecksumLast = kFrameSize - 2;
constexpr std::size_t kExchangeChecksumLast = kFrameSize - 1;

bool IsAck(const Frame& work)
{
    return work[frame::kReplyMarker] == frame::kAck;
}

// A reply belongs to a request when it acknowledges the same command and echoes the first
// four payload bytes; late acknowledgements and unsolicited reports fail this test.
bool EchoMatches(const Frame& work, const Frame& request)
{
    if (!IsAck(work) || work[frame::kReplyCommand] != request[frame::kCommand]) {
        return false;
    }
    return std::equal(work.begin() + frame::kReplyEcho, work.begin() + frame::kReplyEcho + frame::kEchoLength,
                      request.begin() + frame::kPayload);
}

void CopyReply(const Frame& work, Frame& frame)
{
    frame = work;
    // A reply has 64 bytes; the last byte of the caller's buffer never carries reply data.
    frame[kFrameSize - 1] = 0;
}

} // namespace

void DeviceLink::PassUnsolicited(const Frame& report)
{
    if (report[0] != 0 && m_unsolicited)
        m_unsolicited(report);
}

bool DeviceLink::ExchangeFrame(Frame& frame)
{
    if (m_isOpen == 0) {
        return false;
    }
    HidHandle* handle = CurrentHandle();
    if (handle == nullptr) {
        return false;
    }
    m_clock.SleepMs(kExchangeSettleMs);
    frame[frame::kChecksum] = PayloadChecksum(frame, kExchangeChecksumLast);

    Frame work = frame;
    if (handle->Write(work.data(), kFrameSize) < 1) {
        m_clock.SleepMs(kExchangeSettleMs);
        work = frame;
        if (handle->Write(work.data(), kFrameSize) < 1) {
            return false;
        }
    }

    m_clock.SleepMs(kExchangeSettleMs);
    bool acknowledged = false;
    for (int attempt = 0; attempt < kExchangeReadTries && !acknowledged; ++attempt) {
        work.fill(0);
        const int received = handle->ReadTimeout(work.data(), kFrameSize, kExchangeReadTimeoutMs);
        acknowledged = received > 0 && IsAck(work);
        if (received > 0 && !acknowledged)
            PassUnsolicited(work);
    }

    if (!acknowledged) {
        m_clock.SleepMs(kExchangeLastChanceWaitMs);
        work = frame;
        handle->Write(work.data(), kFrameSize);
        work.fill(0);
        const int received = handle->ReadTimeout(work.data(), kFrameSize, kExchangeLastChanceTimeoutMs);
        if (received <= 0 || !IsAck(work)) {
            return false;
        }
    }
    CopyReply(work, frame);
    return true;
}

bool DeviceLink::QueryFrame(Frame& frame)
{
    if (m_isOpen == 0) {
        return false;
    }
    HidHandle* handle = CurrentHandle();
    if (handle == nullptr) {
        return false;
    }
    frame[frame::kChecksum] = PayloadChecksum(frame, kQueryChecksumLast);

    Frame work = frame;
    if (handle->Write(work.data(), kQueryWriteLength) < 1) {
        return false;
    }
    for (int attempt = 0; attempt < kQueryReadTries; ++attempt) {
        work.fill(0);
        const int received = handle->ReadTimeout(work.data(), kReplySize, kQueryReadTimeoutMs);
        if (received > 0 && EchoMatches(work, frame)) {
            CopyReply(work, frame);
            return true;
        }
        if (received > 0 && !IsAck(work))
            PassUnsolicited(work);
    }
    return false;
}

} // namespace kx
