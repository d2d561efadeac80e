// The time source of the device layer: every protocol wait goes through it, so tests can
// check waits and time-outs on a manual clock instead of sleeping them.
#pragma once

#include <cstdint>

namespace kx {

class Clock
{
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary fixed point; never goes backwards.
    virtual std::int64_t NowMs() const = 0;
    // Waits the given number of milliseconds (a manual clock just advances).
    virtual void SleepMs(int milliseconds) = 0;
};

// The real steady clock of the machine.
class SteadyClock final : public Clock
{
public:
    std::int64_t NowMs() const override;
    void SleepMs(int milliseconds) override;
    // The process-wide instance used by the program's wiring.
    static SteadyClock& Instance();
};

} // namespace kx
