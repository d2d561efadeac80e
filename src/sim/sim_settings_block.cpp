// The keyboard's 32-byte settings block: device options at offsets 4 .. 7, light at 8 .. 16.
#include "sim/sim_settings_block.h"

namespace kx::sim {

SettingsBlock FactorySettingsBlock()
{
    SettingsBlock block{};
    block[kSettingsRates] = 0x01; // report rate 1, tick rate 0
    block[kSettingsLightMode] = 1;
    block[kSettingsBrightness] = 100;
    block[kSettingsSpeed] = 2;
    block[kSettingsDirection] = 1;
    block[kSettingsColourful] = 1;
    block[kSettingsRed] = 0xFF;
    const std::uint8_t signature[kSettingsSignatureLength] = {'K', 'X', 0x5A, 0xA5};
    for (std::size_t i = 0; i < kSettingsSignatureLength; ++i)
        block[kSettingsSignature + i] = signature[i];
    return block;
}

} // namespace kx::sim
