// KeyboardModel: performance values, live travel, calibration marks and key test states.
#include "keyboard/keyboard_model.h"

namespace kx {

namespace {

constexpr int kRapidTriggerModeMask = 0x0F;

} // namespace

bool KeyboardModel::SetKeyPerfInfo(int keyCode, const KeyPerfInfo& perf)
{
    Lock lock(m_lock);
    return ForKey(keyCode, [&](KeyView& key) { key.perf = perf; });
}

bool KeyboardModel::SetKeyPerfInfo(int keyCode, int mode, int actuation, int press, int release,
                                   int deadzoneState)
{
    Lock lock(m_lock);
    return ForKey(keyCode, [&](KeyView& key) {
        key.perf.keyMode = mode;
        key.perf.actuation = actuation;
        key.perf.rtPress = press;
        key.perf.rtRelease = release;
        key.perf.deadzoneState = deadzoneState;
    });
}

void KeyboardModel::SetKeyPerfInfo(int mode, int actuation, int press, int release)
{
    Lock lock(m_lock);
    ForAll([=](KeyView& key) {
        key.perf.keyMode = mode;
        key.perf.actuation = actuation;
        key.perf.rtPress = press;
        key.perf.rtRelease = release;
    });
}

void KeyboardModel::SetKeyPerfInfo(int mode, int actuation, int press, int release, int deadzoneState,
                                   int top, int bottom)
{
    Lock lock(m_lock);
    ForAll([=](KeyView& key) {
        key.perf.keyMode = mode;
        key.perf.actuation = actuation;
        key.perf.rtPress = press;
        key.perf.rtRelease = release;
        key.perf.deadzoneState = deadzoneState;
        key.perf.pressDeadzone = top;
        key.perf.releaseDeadzone = bottom;
    });
}

std::optional<KeyPerfInfo> KeyboardModel::GetKeyPerfInfo(int keyCode) const
{
    Lock lock(m_lock);
    const KeyView* key = FindKey(keyCode);
    return key ? std::optional<KeyPerfInfo>(key->perf) : std::nullopt;
}

void KeyboardModel::SetKeyRapidTrigger(int mode, int press, int release)
{
    Lock lock(m_lock);
    ForSelected([=](KeyView& key) {
        key.perf.keyMode = (key.perf.keyMode & ~kRapidTriggerModeMask) | (mode & kRapidTriggerModeMask);
        key.perf.rtPress = press;
        key.perf.rtRelease = release;
    });
}

void KeyboardModel::SetKeyActuation(int actuation)
{
    Lock lock(m_lock);
    ForSelected([actuation](KeyView& key) { key.perf.actuation = actuation; });
}

void KeyboardModel::SetDeadZoneValue(int top, int bottom, bool on)
{
    Lock lock(m_lock);
    ForSelected([=](KeyView& key) {
        key.perf.deadzoneState = on ? 1 : 0;
        key.perf.pressDeadzone = top;
        key.perf.releaseDeadzone = bottom;
    });
}

void KeyboardModel::SetDeadZoneState(bool on)
{
    Lock lock(m_lock);
    ForSelected([on](KeyView& key) { key.perf.deadzoneState = on ? 1 : 0; });
}

void KeyboardModel::SetKeySwitchType(int switchType)
{
    Lock lock(m_lock);
    ForSelected([switchType](KeyView& key) { key.perf.switchType = switchType; });
}

void KeyboardModel::SetBottomrapidtrigger(bool on, int value)
{
    Lock lock(m_lock);
    ForSelected([=](KeyView& key) { key.bottomTrigger = {on, value}; });
}

void KeyboardModel::SetKeyPerfSwitchType(int switchType)
{
    Lock lock(m_lock);
    ForAll([switchType](KeyView& key) { key.perf.switchType = switchType; });
}

bool KeyboardModel::SetKeyActuation(int keyCode, int travel)
{
    Lock lock(m_lock);
    return ForKey(keyCode, [&](KeyView& key) { key.liveTravel = travel; });
}

bool KeyboardModel::SetKeyCalibration(int keyCode, int travel, int status, int digits, int boundSpan)
{
    Lock lock(m_lock);
    return ForKey(keyCode, [&](KeyView& key) {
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
