// The machine's steady clock behind the Clock interface.
#include "device/clock.h"

#include <chrono>
#include <thread>

namespace kx {

std::int64_t SteadyClock::NowMs() const
{
    using namespace std::chrono;
    // Truncates to whole milliseconds; the steady clock's starting point is arbitrary, so only
    // differences between two readings mean anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::SleepMs(int milliseconds)
{
    // Zero or negative waits return at once.
    if (milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

SteadyClock& SteadyClock::Instance()
{
    static SteadyClock clock;
    return clock;
}

} // namespace kx
