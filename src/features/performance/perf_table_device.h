// The keyboard's performance table: reading a bank into a profile's rows and writing a profile's
// rows to the keyboard. Runs on the device worker only.
#pragma once

#include "device/block_transfer.h"

namespace kx {

class DeviceLink;
class KeyPerfStore;
class KeyPositionMap;

class PerfTableDevice
{
public:
    // positions: the key position map the key tables learned; it must outlive this.
    PerfTableDevice(DeviceLink& link, KeyPerfStore& keyPerf, const KeyPositionMap& positions)
        : m_link(link), m_keyPerf(keyPerf), m_positions(positions)
    {
    }

    // Reads bank 0 into the existing rows of the profile (no row is created).
    TransferResult ReadKeyPerformance(int profile) { return ReadPerformanceBank(profile, 0); }
    // Reads a bank into the existing rows of the profile. An entry that lies in a chunk the
    // keyboard did not answer is left as the store has it.
    TransferResult ReadPerformanceBank(int profile, int bank);
    // Sending the key performance (task 13): the profile's rows, clamped to their ranges, as the
    // whole table into the bank the keyboard has active. Nothing is sent for a profile without
    // rows.
    TransferResult SendKeyPerformance(int profile);

private:
    DeviceLink& m_link;
    KeyPerfStore& m_keyPerf;
    const KeyPositionMap& m_positions;
};

} // namespace kx
