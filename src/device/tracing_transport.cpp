// Report tracing around any transport.
#include "device/tracing_transport.h"

#include "device/clock.h"

namespace kx {

namespace {

// Passes each report written, and each read that returns bytes, to the trace callback; every other
// call goes straight to the inner handle.
class TracingHandle final : public HidHandle
{
public:
    TracingHandle(std::unique_ptr<HidHandle> inner, std::function<void(bool, const std::uint8_t*, std::size_t)> trace)
        : m_inner(std::move(inner)), m_trace(std::move(trace))
    {
    }

    int Write(const std::uint8_t* data, std::size_t length) override
    {
        // Traced before forwarding, so the line appears even when the inner write then fails.
        m_trace(true, data, length);
        return m_inner->Write(data, length);
    }
    int ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) override
    {
        const int read = m_inner->ReadTimeout(data, length, timeoutMs);
        // A timeout (0) or an error leaves no line; only the bytes actually read are traced, not
        // the whole buffer.
        if (read > 0)
            m_trace(false, data, static_cast<std::size_t>(read));
        return read;
    }
    int InputSignalFd() const override { return m_inner->InputSignalFd(); }
    void DrainInputSignal() override { m_inner->DrainInputSignal(); }
    int InputReportLength() const override { return m_inner->InputReportLength(); }
    int OutputReportLength() const override { return m_inner->OutputReportLength(); }

private:
    std::unique_ptr<HidHandle> m_inner;
    std::function<void(bool, const std::uint8_t*, std::size_t)> m_trace;
};

} // namespace

QString TraceLine(std::int64_t elapsedMs, const std::string& path, bool sent, const std::uint8_t* bytes,
                  std::size_t length)
{
    // Elapsed time is right-aligned in eight columns: 1234 ms on "/dev/hidraw3", sending 00 55 01,
    // gives "    1234 /dev/hidraw3 > 00 55 01".
    QString line = QStringLiteral("%1 %2 %3").arg(elapsedMs, 8).arg(QString::fromStdString(path), sent ? ">" : "<");
    line.reserve(line.size() + static_cast<qsizetype>(length) * 3);
    // Width 2 with '0' fill keeps each byte at two hex digits, so 0x5 prints as "05".
    for (std::size_t i = 0; i < length; ++i)
        line += QStringLiteral(" %1").arg(bytes[i], 2, 16, QLatin1Char('0'));
    return line;
}

// Timestamps count from this construction, not from each open.
TracingTransport::TracingTransport(HidTransport& inner, Clock& clock, TraceSink sink)
    : m_inner(inner), m_clock(clock), m_sink(std::move(sink)), m_startMs(clock.NowMs())
{
}

HidOpenResult TracingTransport::Open(const std::string& path)
{
    return Traced(m_inner.Open(path), path);
}

HidOpenResult TracingTransport::OpenFixedSize(const std::string& path)
{
    return Traced(m_inner.OpenFixedSize(path), path);
}

HidOpenResult TracingTransport::Traced(HidOpenResult opened, const std::string& path)
{
    if (!opened.handle)
        return opened;
    // The callback keeps this transport's address, so the transport must outlive every handle it
    // wraps; a failed open above gets no wrapper.
    auto trace = [this, path](bool sent, const std::uint8_t* bytes, std::size_t length) {
        m_sink(TraceLine(m_clock.NowMs() - m_startMs, path, sent, bytes, length));
    };
    opened.handle = std::make_unique<TracingHandle>(std::move(opened.handle), std::move(trace));
    return opened;
}

} // namespace kx
