// The strict scripted HID device: checks every write against the script and answers reads
// from it.
#include "device/testing/scripted_hid_transport.h"

#include "device/manual_clock.h"

#include <algorithm>
#include <cstdio>

namespace kx {

// Two uppercase hex digits per byte, space-separated, e.g. {0x01, 0xAB} gives "01 AB"; an empty
// vector gives an empty string.
std::string HexBytes(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    char piece[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(piece, sizeof piece, "%02X", bytes[i]);
        if (i > 0) {
            text += ' ';
        }
        text += piece;
    }
    return text;
}

// Counted in the owner's open-handle total until destroyed; it holds a reference to the owner, so
// it must not outlive it. Reads and writes go to the owner tagged with this handle's path.
class ScriptedHidTransport::Handle final : public HidHandle
{
public:
    Handle(ScriptedHidTransport& owner, std::string path, int inputLength, int outputLength)
        : m_owner(owner), m_path(std::move(path)), m_inputLength(inputLength), m_outputLength(outputLength)
    {
    }
    ~Handle() override
    {
        std::lock_guard<std::mutex> lock(m_owner.m_mutex);
        --m_owner.m_openHandles;
    }
    int Write(const std::uint8_t* data, std::size_t length) override
    {
        // The output length lets the owner pad the write before comparing it with the script.
        return m_owner.OnWrite(m_path, m_outputLength, data, length);
    }
    int ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) override
    {
        return m_owner.OnRead(m_path, data, length, timeoutMs);
    }
    int InputReportLength() const override { return m_inputLength; }
    int OutputReportLength() const override { return m_outputLength; }

private:
    ScriptedHidTransport& m_owner;
    std::string m_path;
    int m_inputLength;
    int m_outputLength;
};

ScriptedHidTransport::ScriptedHidTransport(ManualClock& clock) : m_clock(clock)
{
}

ScriptedHidTransport::~ScriptedHidTransport() = default;

void ScriptedHidTransport::AddInterface(const HidInterfaceInfo& info, int inputLength, int outputLength,
                                        HidOpenError openError)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_interfaces.push_back(Interface{info, inputLength, outputLength, openError});
}

void ScriptedHidTransport::RemoveInterface(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Removes every entry with that path; handles already open keep working, since their reads and
    // writes are checked against the script only.
    std::erase_if(m_interfaces, [&](const Interface& i) { return i.info.path == path; });
}

void ScriptedHidTransport::AddWchDevice(const HidInterfaceInfo& info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wchDevices.push_back(info);
}

void ScriptedHidTransport::ExpectWrite(const std::string& path, std::vector<std::uint8_t> report, int result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // All steps share one queue, so the order of steps between different paths must match the
    // order of calls too.
    m_steps.push_back(Step{StepKind::Write, path, std::move(report), result});
}

void ScriptedHidTransport::Reply(const std::string& path, std::vector<std::uint8_t> data, int timeoutMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_steps.push_back(Step{StepKind::Reply, path, std::move(data), timeoutMs});
}

void ScriptedHidTransport::Silence(const std::string& path, int timeoutMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_steps.push_back(Step{StepKind::Silence, path, {}, timeoutMs});
}

void ScriptedHidTransport::ReadError(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A value of -1 leaves the read's time-out unchecked.
    m_steps.push_back(Step{StepKind::ReadError, path, {}, -1});
}

// Takes no lock: its callers already hold m_mutex.
void ScriptedHidTransport::Problem(std::string text)
{
    m_problems.push_back(std::move(text));
}

// Left-over steps are listed on each call, not stored, so repeated calls do not duplicate them;
// Reply, Silence and ReadError steps all show as read.
std::vector<std::string> ScriptedHidTransport::Problems() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> problems = m_problems;
    for (const Step& step : m_steps) {
        problems.push_back("left over: " + std::string(step.kind == StepKind::Write ? "write " : "read ") +
                           step.path + (step.bytes.empty() ? "" : " " + HexBytes(step.bytes)));
    }
    return problems;
}

bool ScriptedHidTransport::Verify() const
{
    return Problems().empty();
}

std::string ScriptedHidTransport::Report() const
{
    std::string text;
    for (const std::string& problem : Problems()) {
        text += problem + "\n";
    }
    return text;
}

std::vector<ScriptedHidTransport::WriteRecord> ScriptedHidTransport::Writes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writes;
}

std::vector<std::string> ScriptedHidTransport::OpenedPaths() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_opened;
}

int ScriptedHidTransport::OpenHandles() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_openHandles;
}

int ScriptedHidTransport::OnWrite(const std::string& path, int outputLength, const std::uint8_t* data,
                                  std::size_t length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Every write is recorded as passed, before padding, even one that turns out unexpected.
    std::vector<std::uint8_t> written(data, data + length);
    m_writes.push_back(WriteRecord{path, written});
    std::vector<std::uint8_t> padded = written;
    // Shorter writes are zero-padded to the output length; longer ones are kept whole.
    if (padded.size() < static_cast<std::size_t>(outputLength)) {
        padded.resize(static_cast<std::size_t>(outputLength), 0);
    }
    // An unexpected write leaves the script untouched and fails with -1.
    if (m_steps.empty() || m_steps.front().kind != StepKind::Write || m_steps.front().path != path) {
        Problem("unexpected write on " + path + ": " + HexBytes(padded));
        return -1;
    }
    Step step = m_steps.front();
    m_steps.pop_front();
    std::vector<std::uint8_t> expected = step.bytes;
    // The expected bytes are zero-padded to the written length, so a script may omit trailing
    // zeros. E.g. output length 65, written {00 01 02} and expected {00 01 02}: both become 65
    // bytes and match.
    if (expected.size() < padded.size()) {
        expected.resize(padded.size(), 0);
    }
    // A mismatch is recorded, but the step is still consumed and its result returned.
    if (expected != padded) {
        Problem("write on " + path + " differs\n  expected " + HexBytes(expected) + "\n  written  " +
                HexBytes(padded));
    }
    // With the default -2 the result is the padded length, 65 in the example above, not the 3
    // bytes passed.
    return step.value == -2 ? static_cast<int>(padded.size()) : step.value;
}

int ScriptedHidTransport::OnRead(const std::string& path, std::uint8_t* data, std::size_t length,
                                 int timeoutMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Any non-write step on the same path serves a read; otherwise the step stays and the read
    // fails with -1.
    if (m_steps.empty() || m_steps.front().kind == StepKind::Write || m_steps.front().path != path) {
        Problem("unexpected read on " + path);
        return -1;
    }
    Step step = m_steps.front();
    m_steps.pop_front();
    if (step.value >= 0 && step.value != timeoutMs) {
        Problem("read on " + path + " with time-out " + std::to_string(timeoutMs) + " ms, expected " +
                std::to_string(step.value) + " ms");
    }
    switch (step.kind) {
    case StepKind::Reply: {
        // Reply bytes beyond the caller's buffer are dropped.
        const std::size_t count = std::min(length, step.bytes.size());
        std::copy_n(step.bytes.begin(), count, data);
        return static_cast<int>(count);
    }
    case StepKind::Silence:
        // The manual clock moves by the read's own time-out; a negative time-out moves it by
        // nothing.
        m_clock.AdvanceMs(timeoutMs > 0 ? timeoutMs : 0);
        return 0;
    case StepKind::ReadError:
    case StepKind::Write:
        break;
    }
    return -1;
}

HidOpenResult ScriptedHidTransport::OpenWithLengths(const std::string& path, bool fixedSize)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto isPath = [&](const Interface& i) { return i.info.path == path; };
    auto found = std::find_if(m_interfaces.begin(), m_interfaces.end(), isPath);
    const bool wch = std::any_of(m_wchDevices.begin(), m_wchDevices.end(),
                                 [&](const HidInterfaceInfo& i) { return i.path == path; });
    HidOpenResult result;
    // A path not added as an interface opens only when it is a WCH device opened at fixed size.
    if (found == m_interfaces.end() && !(fixedSize && wch)) {
        result.error = HidOpenError::NotFound;
        return result;
    }
    // An interface's scripted open error wins before any handle is made or recorded.
    if (found != m_interfaces.end() && found->openError != HidOpenError::None) {
        result.error = found->openError;
        return result;
    }
    // E.g. an interface added with lengths 33 and 33 gives 33 through Open but 65 through
    // OpenFixedSize; a WCH-only path always gets 65.
    const int input = fixedSize || found == m_interfaces.end() ? 65 : found->inputLength;
    const int output = fixedSize || found == m_interfaces.end() ? 65 : found->outputLength;
    // Only successful opens are recorded and counted.
    m_opened.push_back(path);
    ++m_openHandles;
    result.handle = std::make_unique<Handle>(*this, path, input, output);
    return result;
}

// WCH devices are not listed here; EnumerateWchDevices returns them.
std::vector<HidInterfaceInfo> ScriptedHidTransport::Enumerate()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<HidInterfaceInfo> list;
    for (const Interface& i : m_interfaces) {
        list.push_back(i.info);
    }
    return list;
}

HidOpenResult ScriptedHidTransport::Open(const std::string& path)
{
    return OpenWithLengths(path, false);
}

HidOpenResult ScriptedHidTransport::OpenFixedSize(const std::string& path)
{
    return OpenWithLengths(path, true);
}

std::vector<HidInterfaceInfo> ScriptedHidTransport::EnumerateWchDevices()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_wchDevices;
}

} // namespace kx
