// Light mode on the keyboard: settings block read (0x05) and written back (0x06).
#include "features/lighting/light_mode_device.h"

#include "device/block_transfer.h"
#include "device/clock.h"
#include "device/device_link.h"
#include "features/lighting/light_rows.h"
#include "protocol/light_settings_codec.h"
#include "store/default_config.h"
#include "features/lighting/lighting_stores.h"

namespace kx {

// A profile of 0 or less is done without touching the keyboard. When the mode has no row, found is
// false and LightSettingsOf receives it so it can build the settings without one.
TaskResult LightModeDevice::SendLightMode(int profile)
{
    if (profile <= 0)
        return TaskResult::Done();
    const int mode = CurrentLightMode(m_store, profile);
    LightRecord row;
    const bool found = m_store.lights.GetLight(profile, mode, row);
    return WriteLightSettings(LightSettingsOf(mode, row, found));
}

TaskResult LightModeDevice::ShowStreamedColours(int profile)
{
    const int mode = CurrentLightMode(m_store, profile);
    LightRecord row;
    // A profile of 0 or less still writes. The short-circuit skips GetLight, found stays false,
    // and the mode is then forced to music.
    const bool found = profile > 0 && m_store.lights.GetLight(profile, mode, row);
    LightSettings light = LightSettingsOf(mode, row, found);
    light.mode = light_mode::kMusic;
    return WriteLightSettings(light);
}

// Read-modify-write: the write frame is built from the block just read, so the bytes outside the
// light settings go back unchanged. If the read fails, the end frame still closes the transfer and
// nothing is written.
TaskResult LightModeDevice::WriteLightSettings(const LightSettings& light)
{
    const bool begun = SendBeginFrame(m_link);
    Frame frame = SettingsBlockReadRequest();
    if (!m_link.QueryFrame(frame)) {
        SendEndFrame(m_link);
        return TaskResult::Failed(QStringLiteral("light mode: the settings were not read"));
    }
    Frame write = LightSettingsWriteFrame(frame, light);
    const bool written = m_link.ExchangeFrame(write);
    // The pause comes after the write and before the end frame. A failed write is reported ahead
    // of a bracketing failure.
    m_clock.SleepMs(kPauseAfterWriteMs);
    const bool ended = SendEndFrame(m_link);
    if (!written)
        return TaskResult::Failed(QStringLiteral("light mode"));
    if (!begun || !ended)
        return TaskResult::Failed(QStringLiteral("light mode: transfer not bracketed"));
    return TaskResult::Done();
}

TaskResult LightModeDevice::ReadLightMode(int profile)
{
    if (profile <= 0)
        return TaskResult::Done();
    // The end frame is sent whether or not the query was answered. The frame's contents are used
    // only after both checks pass.
    const bool begun = SendBeginFrame(m_link);
    Frame frame = SettingsBlockReadRequest();
    const bool read = m_link.QueryFrame(frame);
    const bool ended = SendEndFrame(m_link);
    if (!read)
        return TaskResult::Failed(QStringLiteral("light mode: the settings were not read"));
    if (!begun || !ended)
        return TaskResult::Failed(QStringLiteral("light mode: transfer not bracketed"));
    const LightSettings shown = LightSettingsOfReply(frame);
    // The keyboard showing no light only switches the profile's lighting off. The mode rows and
    // the active mode stay as they were.
    if (shown.mode == light_mode::kOff) {
        m_store.config.SetConfig(profile, QString::fromLatin1(config_key::kEnableLight), QStringLiteral("0"));
        return TaskResult::Done();
    }
    LightRecord row;
    if (!m_store.lights.GetLight(profile, shown.mode, row))
        return TaskResult::Done();
    // Every light parameter the keyboard reports replaces the stored value. Then the row is
    // written, its mode made active, and lighting switched on, in that order.
    row.brightness = shown.brightness;
    row.speed = shown.speed;
    row.direction = shown.direction;
    row.colorful = shown.colourful;
    row.colorindex = shown.colourIndex;
    row.colorValue = static_cast<int>(shown.colour);
    m_store.lights.UpdateLight(shown.mode, row);
    m_store.lights.SetActiveLightMode(profile, shown.mode);
    m_store.config.SetConfig(profile, QString::fromLatin1(config_key::kEnableLight), QStringLiteral("1"));
    return TaskResult::Done();
}

} // namespace kx
