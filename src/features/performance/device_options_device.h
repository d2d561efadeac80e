// The whole-keyboard settings on the keyboard: the device options in the settings block (sending
// the device options, task 14) and the calibration mode (task 15). Runs on the device worker only.
#pragma once

#include "device/device_task.h"
#include "protocol/device_options_codec.h"

namespace kx {

class Clock;
class ConfigStore;
class DeviceLink;
struct PerformanceState;

// The device options as stored: the global ones under profile 0, the dead-zone and bottom
// rapid-trigger flags under the page's profile; the page flags from the page state.
DeviceOptions StoredDeviceOptions(ConfigStore& config, int pageProfile, const PerformanceState& state);

class DeviceOptionsDevice
{
public:
    static constexpr int kPauseAfterWriteMs = 400;

    DeviceOptionsDevice(DeviceLink& link, Clock& clock, ConfigStore& config, const PerformanceState& state)
        : m_link(link), m_clock(clock), m_config(config), m_state(state)
    {
    }

    // Sending the device options (task 14): reads the settings block, puts the stored options into
    // its option bytes and writes it back, leaving every other byte (the light settings) as read.
    // Nothing is written when the read fails, or when the page has no profile.
    TaskResult SendDeviceOptions(int pageProfile);
    // Switching the calibration mode (task 15): on while a calibration runs, off otherwise.
    TaskResult SendCalibrationMode();

private:
    DeviceLink& m_link;
    Clock& m_clock;
    ConfigStore& m_config;
    const PerformanceState& m_state;
};

} // namespace kx
