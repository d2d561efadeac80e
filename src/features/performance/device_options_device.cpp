// Device options and calibration mode on the keyboard: commands 0x05 / 0x06 (settings block) and
// 0xA8 / 0xA9.
#include "features/performance/device_options_device.h"

#include "device/block_transfer.h"
#include "device/clock.h"
#include "device/device_link.h"
#include "features/performance/performance_state.h"
#include "store/config_store.h"

namespace kx {

namespace {

// The profile under which keyboard-wide settings are stored.
constexpr int kGlobal = 0;

// A lock counts only when its global value is exactly "1"; any other text leaves it off.
bool Locked(ConfigStore& config, const char* key)
{
    QString value;
    return config.GetConfig(kGlobal, QString::fromLatin1(key), value) && value == QLatin1String("1");
}

bool On(ConfigStore& config, int profile, const char* key)
{
    // Only a positive stored number turns the flag on; zero or a negative number leaves it off.
    return config.GetConfigNumber(profile, QString::fromLatin1(key)) > 0;
}

} // namespace

DeviceOptions StoredDeviceOptions(ConfigStore& config, int pageProfile, const PerformanceState& state)
{
    DeviceOptions o;
    o.reportRate = config.GetConfigNumber(kGlobal, QStringLiteral("reporte_rate"));
    o.tickRate = config.GetConfigNumber(kGlobal, QStringLiteral("tick_rate"));
    o.debounceLevel = config.GetConfigNumber(kGlobal, QStringLiteral("debounce_level"));
    o.tachyonMode = On(config, kGlobal, "perf_tachyon_mode");
    o.actuationCheck = On(config, kGlobal, "actuation_check");
    o.lockWindowsKey = Locked(config, "disable_win");
    o.lockAltTab = Locked(config, "disable_alttab");
    o.lockAltF4 = Locked(config, "disable_altf4");
    // These two flags come from the page's profile; the rest come from kGlobal.
    o.deadZone = On(config, pageProfile, "dead_zone");
    o.bottomRapidTrigger = On(config, pageProfile, "perf_bottomrapidtrigger_mode");
    // The atomics are read once, so the options hold the page flags as they were at this call.
    o.performancePageShown = state.pageShown.load();
    o.calibrating = state.calibrating.load();
    return o;
}

TaskResult DeviceOptionsDevice::SendDeviceOptions(int pageProfile)
{
    // With no profile nothing is sent, and the task still counts as done.
    if (pageProfile <= 0)
        return TaskResult::Done();
    // The begin result is checked only after the end frame is sent, so a failed begin still gets
    // its matching end.
    const bool begun = SendBeginFrame(m_link);
    Frame frame = SettingsBlockReadRequest();
    if (!m_link.QueryFrame(frame)) {
        // The light settings share the block: without a read nothing is written.
        SendEndFrame(m_link);
        return TaskResult::Failed(QStringLiteral("device options: the settings were not read"));
    }
    // The write frame is built from the block just read, so only the option bytes differ from it.
    Frame write = SettingsBlockWriteFrame(frame, StoredDeviceOptions(m_config, pageProfile, m_state));
    const bool written = m_link.ExchangeFrame(write);
    // The pause comes before the end frame, whether or not the write succeeded.
    m_clock.SleepMs(kPauseAfterWriteMs);
    const bool ended = SendEndFrame(m_link);
    // A failed write is reported ahead of a failed begin or end.
    if (!written)
        return TaskResult::Failed(QStringLiteral("device options"));
    if (!begun || !ended)
        return TaskResult::Failed(QStringLiteral("device options: transfer not bracketed"));
    return TaskResult::Done();
}

TaskResult DeviceOptionsDevice::SendCalibrationMode()
{
    // The calibrating flag is read once, and the frame carries either the on or the off command.
    Frame frame = MakeFrame(m_state.calibrating ? command::kCalibrationOn : command::kCalibrationOff);
    if (!m_link.ExchangeFrame(frame))
        return TaskResult::Failed(QStringLiteral("calibration mode"));
    return TaskResult::Done();
}

} // namespace kx
