// The records DeviceLink keeps: one recognised keyboard interface, and one model filter.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

namespace kx {

class HidHandle;

// Connection kinds of a model filter and an entry; scanned keyboards are always USB.
inline constexpr int kConnectionUsb = 0;

struct DeviceEntry
{
    int index = 0;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string path;
    QString productName;
    // Owned by DeviceLink; valid until the next refresh replaces the entries.
    HidHandle* handle = nullptr;
    int releaseNumber = 0;
    // The keyboard's answer to the version query of the scan that found it.
    QString versionText;
    int modelId = 0;
    int connectionKind = kConnectionUsb;
    int available = 1;
};

struct ModelFilter
{
    int vendorId = 0;
    int productId = 0;
    QString productName; // empty: any product string matches
    int modelId = 0;
    int connectionKind = kConnectionUsb;
};

} // namespace kx
