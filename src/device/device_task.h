// The task codes of the device worker's queue.
#pragma once

namespace kx {

enum class DeviceTask : int
{
    Startup = 1,
    KeyboardArrived = 2,
    KeyboardRemoved = 3,
    FullSync = 5,
    ApplyProfile = 6,
    SendKeyAssignments = 7,
    SendMacroTable = 8,
    SendLightMode = 9,
    SendKeyColours = 10,
    FactoryReset = 12,
    SendKeyPerformance = 13,
    SendDeviceOptions = 14,
    CalibrationMode = 15,
    CheckSoftwareVersion = 16,
    CheckFirmwareVersion = 17,
    InstallSoftwareUpdate = 18,
    UpdateFirmware = 19,
    RecoverFirmwareCh375 = 20,
    NoAction21 = 21,
    NoAction22 = 22,
    RecoverFirmwareHid = 24,
    SendLayerKeyAssignments = 25,
};

inline constexpr int TaskCode(DeviceTask task)
{
    return static_cast<int>(task);
}

} // namespace kx
