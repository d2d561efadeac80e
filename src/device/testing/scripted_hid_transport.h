// A strict scripted HID device for byte-exact protocol tests: the test lists the reports it
// expects the program to write and the reports the device answers with; anything else, and
// anything left over, is recorded as a problem.
#pragma once

#include "device/hid_transport.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kx {

class ManualClock;

class ScriptedHidTransport final : public HidTransport
{
public:
    // Reads that time out advance the clock by their time-out, as a real wait would.
    explicit ScriptedHidTransport(ManualClock& clock);
    ~ScriptedHidTransport() override;

    // An interface that Enumerate lists and Open opens (or refuses with openError).
    void AddInterface(const HidInterfaceInfo& info, int inputLength = 65, int outputLength = 65,
                      HidOpenError openError = HidOpenError::None);
    void RemoveInterface(const std::string& path);
    void AddWchDevice(const HidInterfaceInfo& info);

    // Script steps, consumed in order across all handles.
    // The next write on path must carry exactly these bytes once padded to the output length
    // (report id first); the write returns result (the length written when -2).
    void ExpectWrite(const std::string& path, std::vector<std::uint8_t> report, int result = -2);
    // The next read on path returns these bytes (report id already removed). timeoutMs >= 0
    // also checks the read's time-out.
    void Reply(const std::string& path, std::vector<std::uint8_t> data, int timeoutMs = -1);
    // The next read on path waits out its time-out and returns 0.
    void Silence(const std::string& path, int timeoutMs = -1);
    // The next read on path fails with -1.
    void ReadError(const std::string& path);

    // Problems so far: surprises, mismatches, and (from Verify) steps left over.
    std::vector<std::string> Problems() const;
    // True when nothing went wrong and every step was consumed.
    bool Verify() const;
    std::string Report() const;

    struct WriteRecord
    {
        std::string path;
        std::vector<std::uint8_t> bytes; // as the program passed them, before padding
    };
    std::vector<WriteRecord> Writes() const;
    std::vector<std::string> OpenedPaths() const;
    int OpenHandles() const;

    // HidTransport
    std::vector<HidInterfaceInfo> Enumerate() override;
    HidOpenResult Open(const std::string& path) override;
    HidOpenResult OpenFixedSize(const std::string& path) override;
    std::vector<HidInterfaceInfo> EnumerateWchDevices() override;

private:
    class Handle;
    friend class Handle;

    enum class StepKind
    {
        Write,
        Reply,
        Silence,
        ReadError,
    };
    struct Step
    {
        StepKind kind = StepKind::Write;
        std::string path;
        std::vector<std::uint8_t> bytes;
        int value = -1; // write result, or expected read time-out
    };
    struct Interface
    {
        HidInterfaceInfo info;
        int inputLength = 65;
        int outputLength = 65;
        HidOpenError openError = HidOpenError::None;
    };

    int OnWrite(const std::string& path, int outputLength, const std::uint8_t* data, std::size_t length);
    int OnRead(const std::string& path, std::uint8_t* data, std::size_t length, int timeoutMs);
    void Problem(std::string text);
    HidOpenResult OpenWithLengths(const std::string& path, bool fixedSize);

    ManualClock& m_clock;
    mutable std::mutex m_mutex;
    std::vector<Interface> m_interfaces;
    std::vector<HidInterfaceInfo> m_wchDevices;
    std::deque<Step> m_steps;
    std::vector<std::string> m_problems;
    std::vector<WriteRecord> m_writes;
    std::vector<std::string> m_opened;
    int m_openHandles = 0;
};

// Hex text of bytes, for readable failure messages.
std::string HexBytes(const std::vector<std::uint8_t>& bytes);

} // namespace kx
