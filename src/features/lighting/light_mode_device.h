// The light mode on the keyboard (sending the light mode, task 9): the light bytes of the settings
// block, written back with every other byte as read. Runs on the device worker only.
#pragma once

#include "device/device_task.h"
#include "protocol/light_settings_codec.h"
#include "features/lighting/lighting_stores.h"

namespace kx {

class Clock;
class DeviceLink;

class LightModeDevice
{
public:
    static constexpr int kPauseAfterWriteMs = 400;

    LightModeDevice(DeviceLink& link, Clock& clock, LightingStores store) : m_link(link), m_clock(clock), m_store(store) {}

    // The profile's light mode in effect (off while its lighting is switched off) with that
    // mode's row. Nothing is written when the settings block was not read: the device options
    // in the same block would be overwritten with request bytes.
    TaskResult SendLightMode(int profile);
    // What the keyboard shows now (it may have been changed on the keyboard itself, or on another
    // computer) becomes the profile's: its mode is made the active one, with its parameters, or
    // the profile's lighting is switched off. A mode the profile has no row for changes nothing.
    TaskResult ReadLightMode(int profile);
    // The keyboard shows colours streamed to it (music frames) with the profile's brightness,
    // until SendLightMode; nothing is stored.
    TaskResult ShowStreamedColours(int profile);
    // The keyboard shows these light settings (another program tries a mode); nothing is
    // stored, and the next SendLightMode brings the profile's back.
    TaskResult ShowLightSettings(const LightSettings& light) { return WriteLightSettings(light); }

private:
    TaskResult WriteLightSettings(const LightSettings& light);

    DeviceLink& m_link;
    Clock& m_clock;
    LightingStores m_store;
};

} // namespace kx
