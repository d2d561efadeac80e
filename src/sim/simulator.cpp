// The program's --simulate mode: simulated keyboards of the chosen models on the real clock,
// and the controls of its small menu (plug, unplug, press a key to a depth, switch the layer).
#include "sim/simulator.h"

#include "sim/sim_firmware.h"
#include "sim/sim_hotplug_source.h"
#include "sim/sim_layout_file.h"
#include "sim/sim_perf_table.h"

#include <QStringList>

namespace kx {

// Splits at commas and trims each key. Any unknown key rejects the whole list. A repeated key
// gives two keyboards of the same model.
std::optional<std::vector<int>> Simulator::ParseModelList(const QString& list)
{
    std::vector<int> modelIds;
    for (const QString& part : list.split(u',')) {
        const SimModel* model = FindSimModelByKey(part.trimmed().toStdString());
        if (model == nullptr)
            return std::nullopt;
        modelIds.push_back(model->modelId);
    }
    return modelIds;
}

// Ids that AddKeyboard rejects are skipped, so indices count only the keyboards made. No keyboard
// is plugged until PlugAll or Plug.
Simulator::Simulator(Clock& clock, SimTiming timing, const QString& programFolder,
                     const std::vector<int>& modelIds)
    : m_transport(clock, timing)
{
    for (int modelId : modelIds)
        if (std::shared_ptr<SimKeyboard> keyboard =
                m_transport.AddKeyboard(modelId, LoadSimKeyLayout(programFolder, modelId)))
            m_keyboards.push_back(std::move(keyboard));
}

std::unique_ptr<HotplugSource> Simulator::CreateHotplugSource()
{
    return std::make_unique<SimHotplugSource>(m_transport);
}

// Every control below goes through this. An index outside 0 .. KeyboardCount() - 1 gives null, and
// the control then does nothing and reports false or empty.
std::shared_ptr<SimKeyboard> Simulator::Keyboard(int index) const
{
    if (index < 0 || index >= KeyboardCount())
        return nullptr;
    return m_keyboards[static_cast<std::size_t>(index)];
}

QString Simulator::DisplayName(int index) const
{
    const std::shared_ptr<SimKeyboard> keyboard = Keyboard(index);
    if (!keyboard)
        return {};
    return QString::fromStdString(keyboard->Model().productName) + QStringLiteral(" (simulated)");
}

int Simulator::TravelLength(int index) const
{
    const std::shared_ptr<SimKeyboard> keyboard = Keyboard(index);
    return keyboard ? keyboard->Model().travelLength : 0;
}

// Plug results are ignored, so keyboards that are already plugged are just left as they are.
void Simulator::PlugAll()
{
    for (const std::shared_ptr<SimKeyboard>& keyboard : m_keyboards)
        m_transport.Plug(keyboard);
}

bool Simulator::Plug(int index)
{
    const std::shared_ptr<SimKeyboard> keyboard = Keyboard(index);
    return keyboard && m_transport.Plug(keyboard);
}

bool Simulator::Unplug(int index)
{
    const std::shared_ptr<SimKeyboard> keyboard = Keyboard(index);
    return keyboard && m_transport.Unplug(keyboard);
}

bool Simulator::IsPlugged(int index) const
{
    const std::shared_ptr<SimKeyboard> keyboard = Keyboard(index);
    return keyboard && m_transport.IsPlugged(keyboard);
}

// True only after the keyboard has restarted into a bootloader at least once, because
// RestartedBootloaderOf never creates one.
bool Simulator::HasBootloader(int index) const
{
    const std::shared_ptr<SimKeyboard> keyboard = Keyboard(index);
    return keyboard && m_transport.RestartedBootloaderOf(keyboard) != nullptr;
}

bool Simulator::IsBootloaderPlugged(int index) const
{
    const std::shared_ptr<SimKeyboard> keyboard = Keyboard(index);
    if (!keyboard)
        return false;
    const std::shared_ptr<SimBootloader> bootloader = m_transport.RestartedBootloaderOf(keyboard);
    return bootloader && m_transport.IsPlugged(bootloader);
}

bool Simulator::UnplugBootloader(int index)
{
    const std::shared_ptr<SimKeyboard> keyboard = Keyboard(index);
    const std::shared_ptr<SimBootloader> bootloader = keyboard ? m_transport.RestartedBootloaderOf(keyboard) : nullptr;
    return bootloader && m_transport.UnplugBootloader(bootloader);
}

// Refused while the keyboard itself is plugged, so a keyboard and its bootloader are never on the
// bus together through this control.
bool Simulator::PlugBootloader(int index)
{
    const std::shared_ptr<SimKeyboard> keyboard = Keyboard(index);
    const std::shared_ptr<SimBootloader> bootloader = keyboard ? m_transport.RestartedBootloaderOf(keyboard) : nullptr;
    return bootloader && !m_transport.IsPlugged(keyboard) && m_transport.PlugBootloader(bootloader);
}

bool Simulator::PressKey(int index, int keyCode, int depth)
{
    const std::shared_ptr<SimKeyboard> keyboard = Keyboard(index);
    return keyboard && keyboard->PressKey(keyCode, depth);
}

// Only layers 0 .. 7 are accepted.
bool Simulator::SwitchLayer(int index, int layer)
{
    const std::shared_ptr<SimKeyboard> keyboard = Keyboard(index);
    if (!keyboard || layer < 0 || layer > 7)
        return false;
    keyboard->SwitchLayer(layer);
    return true;
}

// Reads the current layer and passes it back with the new bank, so only the bank changes.
bool Simulator::SwitchBank(int index, int bank)
{
    const std::shared_ptr<SimKeyboard> keyboard = Keyboard(index);
    if (!keyboard || bank < 0 || bank >= sim::kPerformanceBanks)
        return false;
    const int layer = keyboard->Inspect([](const SimFirmware& f) { return f.Layer(); });
    keyboard->SwitchLayer(layer, bank);
    return true;
}

// The key codes are collected inside Inspect and pressed after it returns. Each key goes to the
// model's full travel and back to 0 before the next one, and PressKey results are ignored.
bool Simulator::PressEveryKeyToTheBottom(int index)
{
    const std::shared_ptr<SimKeyboard> keyboard = Keyboard(index);
    if (!keyboard)
        return false;
    const int travel = keyboard->Model().travelLength;
    const std::vector<int> codes = keyboard->Inspect([](const SimFirmware& f) {
        std::vector<int> keys;
        for (const SimKey& key : f.Layout().keys)
            keys.push_back(key.code);
        return keys;
    });
    for (int code : codes) {
        keyboard->PressKey(code, travel);
        keyboard->PressKey(code, 0);
    }
    return true;
}

} // namespace kx
