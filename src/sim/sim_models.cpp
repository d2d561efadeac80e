// The keyboard models the simulator can play: USB identity, firmware texts and switch data.
#include "sim/sim_models.h"

namespace kx {

const std::vector<SimModel>& SimModels()
{
    // A function-local static built on the first call, so the pointers the two Find functions
    // return stay valid for the rest of the program; a bootloader product id of 0 means the model
    // has none.
    static const std::vector<SimModel> models = {
        {101, "vx20_ultra", "KELVARONIX-VX20-ULTRA", 0x6E70, 0x0105, "KX-VX20U-SIM,Dec 28 2024,16:02:11", 2,
         330, 0x6F36},
        {102, "vx20_core", "KELVARONIX-VX20-CORE", 0x6E20, 0x0103, "KX-VX20C-SIM,Nov  4 2024,09:41:53", 0,
         400, 0x6F23},
        {103, "vx28", "KELVARONIX-VX28", 0x6E71, 0x0110, "KX-VX28-SIM,Mar  5 2025,11:20:37", 0, 340, 0},
    };
    return models;
}

const SimModel* FindSimModel(int modelId)
{
    // Linear search in list order; the first entry with a matching id wins.
    for (const SimModel& model : SimModels())
        if (model.modelId == modelId)
            return &model;
    return nullptr;
}

const SimModel* FindSimModelByKey(const std::string& modelKey)
{
    for (const SimModel& model : SimModels())
        if (model.modelKey == modelKey)
            return &model;
    return nullptr;
}

} // namespace kx
