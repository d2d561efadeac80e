// The program's --simulate mode: simulated keyboards of the chosen models on the real clock,
// and the controls of its small menu (plug, unplug, press a key to a depth, switch the layer).
#pragma once

#include "device/clock.h"
#include "device/hotplug_source.h"
#include "sim/sim_transport.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace kx {

class Simulator
{
public:
    // The model ids of a comma-separated list of model keys ("vx20_ultra,vx28"; spaces around
    // the keys are allowed, the same model may come twice). Nothing when the list is empty or
    // names an unknown model.
    static std::optional<std::vector<int>> ParseModelList(const QString& list);

    // One keyboard per model id, each with the key layout from "<program folder>/layouts"
    // (the built-in one when the file is missing). Nothing is plugged yet.
    Simulator(Clock& clock, SimTiming timing, const QString& programFolder, const std::vector<int>& modelIds);

    SimTransport& Transport() { return m_transport; }
    // Plug and unplug events for the discovery, delivered on the thread that starts it.
    std::unique_ptr<HotplugSource> CreateHotplugSource();

    int KeyboardCount() const { return static_cast<int>(m_keyboards.size()); }
    // Null for an index out of range.
    std::shared_ptr<SimKeyboard> Keyboard(int index) const;
    // "KELVARONIX-VX28 (simulated)"; empty for an index out of range.
    QString DisplayName(int index) const;
    // Full key travel of the keyboard's switches, hundredths of a millimetre (0 when none).
    int TravelLength(int index) const;

    void PlugAll();
    bool Plug(int index);
    bool Unplug(int index);
    bool IsPlugged(int index) const;
    // The bootloader a keyboard restarted into for a firmware update: whether it is plugged, and
    // pulling it out (a flash cut off half way) or plugging it in again (the keyboard still in
    // its bootloader). False when the keyboard has not restarted into one.
    bool HasBootloader(int index) const;
    bool IsBootloaderPlugged(int index) const;
    bool UnplugBootloader(int index);
    bool PlugBootloader(int index);
    // Presses a key (key code) to a depth in hundredths of a millimetre; 0 releases it.
    bool PressKey(int index, int keyCode, int depth);
    // Switches the keyboard to layer 0 .. 7; the keyboard reports it to the program.
    bool SwitchLayer(int index, int layer);
    // Switches the keyboard to performance bank 0 .. 3 (its layer stays); the keyboard reports it.
    bool SwitchBank(int index, int bank);
    // What a user does to calibrate: every key pressed to the bottom and let go again. The
    // keyboard reports each key while the program has it in calibration mode.
    bool PressEveryKeyToTheBottom(int index);

private:
    SimTransport m_transport;
    std::vector<std::shared_ptr<SimKeyboard>> m_keyboards;
};

} // namespace kx
