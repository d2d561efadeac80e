// The keyboard models the simulator can play: USB identity, firmware texts and switch data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kx {

inline constexpr std::uint16_t kSimVendorId = 0x3F4C;

struct SimModel
{
    int modelId = 0;
    std::string modelKey;    // "vx20_ultra": names the layout file
    std::string productName; // USB product string
    std::uint16_t productId = 0;
    std::uint16_t releaseNumber = 0;       // USB device release, shown as the firmware version
    std::string versionText;               // answer to the version query; build date between its commas
    std::uint8_t switchType = 0;           // factory switch type of every key in the performance table
    int travelLength = 0;                  // full key travel in hundredths of a millimetre
    std::uint16_t bootloaderProductId = 0; // the HID bootloader it restarts into; 0 for none
};

// The three models, in model-id order.
const std::vector<SimModel>& SimModels();

// Nothing (a null pointer) for an unknown id or key.
const SimModel* FindSimModel(int modelId);
const SimModel* FindSimModelByKey(const std::string& modelKey);

} // namespace kx
