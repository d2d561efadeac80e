// KeyboardModel: performance values, live travel, calibration marks and key test states.
#include "keyboard/keyboard_model.h"

namespace kx {

bool KeyboardModel::SetKeyPerfInfo(int keyCode, const KeyPerfInfo& perf)
{
    Lock lock(m_lock);
    // Takes the lock before ForKey, so finding the key, writing it and running the listeners
    // happen as one step; a code the picture lacks returns false and fires no change.
    return ForKey(keyCode, [&](KeyView& key) { key.perf = perf; });
}

std::optional<KeyPerfInfo> KeyboardModel::GetKeyPerfInfo(int keyCode) const
{
    Lock lock(m_lock);
    const KeyView* key = FindKey(keyCode);
    return key ? std::optional<KeyPerfInfo>(key->perf) : std::nullopt;
}

void KeyboardModel::SetBottomrapidtrigger(bool on, int value)
{
    Lock lock(m_lock);
    // Only keys selected at this moment get the mark; with nothing selected no key changes, yet
    // ForSelected still counts a revision and calls the listeners.
    ForSelected([=](KeyView& key) { key.bottomTrigger = {on, value}; });
}

bool KeyboardModel::SetLiveTravel(int keyCode, int travel)
{
    Lock lock(m_lock);
    return ForKey(keyCode, [&](KeyView& key) { key.liveTravel = travel; });
}

bool KeyboardModel::SetKeyCalibration(int keyCode, int travel, int status, int digits, int boundSpan)
{
    Lock lock(m_lock);
    return ForKey(keyCode, [&](KeyView& key) {
        // The leading true marks the key as calibrated; ResetKeyCalibration assigns an empty
        // record, so that flag reads false again.
        key.calibration = {true, travel, status, digits, boundSpan};
    });
}

void KeyboardModel::ResetKeyCalibration()
{
    Lock lock(m_lock);
    ForAll([](KeyView& key) { key.calibration = {}; });
}

bool KeyboardModel::SetKeyState(int keyCode, KeyTestState state)
{
    Lock lock(m_lock);
    return ForKey(keyCode, [&](KeyView& key) { key.testState = state; });
}

void KeyboardModel::ResetKeyState()
{
    Lock lock(m_lock);
    ForAll([](KeyView& key) { key.testState = KeyTestState::Untested; });
}

} // namespace kx
