// The keyboard's colour table: writing a profile's key colours (task 10), reading them back into
// the store, and reading what the LEDs show now for the live mirror. Runs on the device worker
// only.
#pragma once

#include "device/block_transfer.h"
#include "features/lighting/key_colours.h"
#include "features/lighting/lighting_stores.h"

#include <optional>

namespace kx {

class Clock;
class DeviceLink;
class KeyPositionMap;

class ColourTableDevice
{
public:
    static constexpr int kPauseBeforeWriteMs = 100;

    // positions: the key position map the key tables learned; it must outlive this.
    ColourTableDevice(DeviceLink& link, Clock& clock, LightingStores store, const KeyPositionMap& positions)
        : m_link(link), m_clock(clock), m_store(store), m_positions(positions)
    {
    }

    // The whole table from the profile's stored colours (keys without a position stay out; a
    // profile without rows sends every key dark). A chunk that fails does not stop the others.
    TransferResult SendKeyColours(int profile);
    // The keyboard's table into the profile's rows, replaced as a whole, only when every chunk
    // was read. While the position map knows no key nothing is replaced: the rows would all go.
    TransferResult ReadKeyColours(int profile);
    // What the LEDs show now; none unless all seven chunks were read. Stops at the first chunk
    // that is not answered.
    std::optional<ColourTable> ReadLiveColours();

private:
    DeviceLink& m_link;
    Clock& m_clock;
    LightingStores m_store;
    const KeyPositionMap& m_positions;
};

} // namespace kx
