// Every report a keyboard is sent or answers, as one line of hex with a timestamp: what a user
// attaches to a bug report. Wraps the transport in use; the lines go to a sink (standard error).
#pragma once

#include "device/hid_transport.h"

#include <QString>
#include <functional>
#include <memory>

namespace kx {

class Clock;

using TraceSink = std::function<void(const QString& line)>;

// "<milliseconds> <path> > 00 55 01 ..." for a report sent, "<" for one read; a read that times
// out or fails is not traced.
QString TraceLine(std::int64_t elapsedMs, const std::string& path, bool sent, const std::uint8_t* bytes,
                  std::size_t length);

class TracingTransport final : public HidTransport
{
public:
    TracingTransport(HidTransport& inner, Clock& clock, TraceSink sink);

    std::vector<HidInterfaceInfo> Enumerate() override { return m_inner.Enumerate(); }
    HidOpenResult Open(const std::string& path) override;
    HidOpenResult OpenFixedSize(const std::string& path) override;
    std::vector<HidInterfaceInfo> EnumerateWchDevices() override { return m_inner.EnumerateWchDevices(); }

private:
    HidOpenResult Traced(HidOpenResult opened, const std::string& path);

    HidTransport& m_inner;
    Clock& m_clock;
    TraceSink m_sink;
    std::int64_t m_startMs = 0;
};

} // namespace kx
