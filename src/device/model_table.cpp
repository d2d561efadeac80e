// The model table rows and the per-model selector item.
#include "device/model_table.h"

namespace kx {

namespace {

// Every row gets connection kind 0, the USB connection and the shared keyboard vendor ID. Only the
// name, model ID, key and product ID differ.
ModelRecord Row(const char* displayName, int modelId, const char* modelKey, int productId)
{
    ModelRecord row;
    row.displayName = QString::fromLatin1(displayName);
    row.modelId = modelId;
    row.modelKey = QString::fromLatin1(modelKey);
    row.connectionKind = 0;
    row.vendorId = kKeyboardVendorId;
    row.productId = productId;
    row.connection = QStringLiteral("USB");
    // The pattern is upper-case hex padded to four digits and matches interface 1 only, as in
    // "PID_6E70&MI_01".
    row.interfacePattern = QStringLiteral("VID_%1&PID_%2&MI_01")
                               .arg(kKeyboardVendorId, 4, 16, QLatin1Char('0'))
                               .arg(productId, 4, 16, QLatin1Char('0'))
                               .toUpper();
    return row;
}

const std::vector<ModelRecord>& Rows()
{
    // Built once, on the first call. The pointers FindModel returns into it therefore stay valid
    // for the rest of the program.
    static const std::vector<ModelRecord> rows = {
        Row("KELVARONIX-VX20-ULTRA", 101, "vx20_ultra", 0x6E70),
        Row("KELVARONIX-VX20-CORE", 102, "vx20_core", 0x6E20),
        Row("KELVARONIX-VX28", 103, "vx28", 0x6E71),
    };
    return rows;
}

} // namespace

std::vector<ModelRecord> ModelTable()
{
    // Returns a copy, so callers cannot change the shared rows.
    return Rows();
}

const ModelRecord* FindModel(int modelId)
{
    for (const ModelRecord& row : Rows()) {
        if (row.modelId == modelId) {
            return &row;
        }
    }
    return nullptr;
}

SwitchTypeItem SwitchTypeItemForModel(int modelId)
{
    switch (modelId) {
    case 101:
        return {503, 2};
    case 102:
        return {504, 0};
    case 103:
        return {2100, 0};
    default:
        // Any model ID not listed above gets a value-initialised item.
        return {};
    }
}

} // namespace kx
