// How the device worker learns that it has work again: the task queue and the device state
// wake it when they change, so it can sleep while it has nothing to do instead of ticking.
#pragma once

#include <atomic>

namespace kx {

// Something that sleeps until woken (the device worker's thread).
class WakeTarget
{
public:
    // Any thread; cheap when nothing sleeps.
    virtual void Wake() = 0;

protected:
    ~WakeTarget() = default;
};

// The target a change wakes; set and cleared by the target's owner, used by any thread.
class WakeLink
{
public:
    void SetTarget(WakeTarget* target) { m_target.store(target); }
    void Wake() const
    {
        if (WakeTarget* target = m_target.load())
            target->Wake();
    }

private:
    std::atomic<WakeTarget*> m_target{nullptr};
};

} // namespace kx
