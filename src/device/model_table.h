// The keyboard models the program knows: ids, names, USB ids and the interface pattern that
// recognises each one in a device-interface name.
#pragma once

#include <QString>
#include <vector>

namespace kx {

inline constexpr int kKeyboardVendorId = 0x3F4C;
// A "DeviceType" value below this names no model; model 101 is preselected instead.
inline constexpr int kFirstModelId = 100;
inline constexpr int kDefaultModelId = 101;

struct ModelRecord
{
    QString displayName;
    int modelId = 0;
    QString modelKey;
    int connectionKind = 0;
    int vendorId = 0;
    int productId = 0;
    QString connection;
    QString interfacePattern;
    int connected = 0;
};

// The three rows in their fixed order.
std::vector<ModelRecord> ModelTable();

// The row of a model id, or nullptr.
const ModelRecord* FindModel(int modelId);

// The one item of the performance page's switch-type selector for a model: a language text id
// and the item data; {0, 0} for an unknown model.
struct SwitchTypeItem
{
    int textId = 0;
    int data = 0;
};
SwitchTypeItem SwitchTypeItemForModel(int modelId);

} // namespace kx
