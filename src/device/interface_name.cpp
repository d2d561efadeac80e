// Building device-interface names from udev properties and device paths.
#include "device/interface_name.h"

#include <QRegularExpression>
#include <QStringList>

namespace kx {

QString BuildInterfaceName(std::uint16_t vendorId, std::uint16_t productId, int interfaceNumber,
                           const QString& instance)
{
    // For example, vendor 0x3F4C and product 0x6E70 give "\\?\HID#VID_3F4C&PID_6E70". Only this
    // part is upper-cased, so the instance keeps its own case.
    QString name = QStringLiteral("\\\\?\\HID#VID_%1&PID_%2")
                       .arg(vendorId, 4, 16, QLatin1Char('0'))
                       .arg(productId, 4, 16, QLatin1Char('0'))
                       .toUpper();
    if (interfaceNumber >= 0) {
        // Interface 1 becomes "&MI_01", always two hexadecimal digits.
        name += QStringLiteral("&MI_%1").arg(interfaceNumber, 2, 16, QLatin1Char('0')).toUpper();
    }
    return name + QLatin1Char('#') + instance;
}

bool ParseHidId(const QString& hidId, std::uint16_t& vendorId, std::uint16_t& productId)
{
    // "0003:00003F4C:00006E70" splits into three parts. The first part (the bus) is not checked.
    const QStringList parts = hidId.split(QLatin1Char(':'));
    if (parts.size() != 3) {
        return false;
    }
    bool vendorOk = false;
    bool productOk = false;
    const uint vendor = parts[1].toUInt(&vendorOk, 16);
    const uint product = parts[2].toUInt(&productOk, 16);
    // Values above 0xFFFF are rejected rather than truncated, and on any failure the outputs are
    // left untouched.
    if (!vendorOk || !productOk || vendor > 0xFFFF || product > 0xFFFF) {
        return false;
    }
    vendorId = static_cast<std::uint16_t>(vendor);
    productId = static_cast<std::uint16_t>(product);
    return true;
}

QString InterfaceNameFromDevPath(const QString& devPath)
{
    // The hid device: bus:vendor:product.instance, all hexadecimal.
    static const QRegularExpression hidDevice(
        QStringLiteral("^[0-9A-Fa-f]{4}:([0-9A-Fa-f]{4}):([0-9A-Fa-f]{4})\\."
                       "[0-9A-Fa-f]+$"));
    // A USB interface: bus-port[.port...]:configuration.interface
    static const QRegularExpression usbInterface(QStringLiteral("^\\d+-[\\d.]+:\\d+\\.(\\d+)$"));

    const QStringList segments = devPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QRegularExpressionMatch hid = hidDevice.match(segments[i]);
        if (!hid.hasMatch()) {
            continue;
        }
        int interfaceNumber = -1;
        // The interface number comes from the parent segment, for example 1 from "1-2:1.1".
        // Without a matching parent it stays -1, and the name gets no "&MI_" part.
        if (i > 0) {
            const QRegularExpressionMatch usb = usbInterface.match(segments[i - 1]);
            if (usb.hasMatch()) {
                interfaceNumber = usb.captured(1).toInt();
            }
        }
        const auto vendor = static_cast<std::uint16_t>(hid.captured(1).toUInt(nullptr, 16));
        const auto product = static_cast<std::uint16_t>(hid.captured(2).toUInt(nullptr, 16));
        // The first segment that matches wins, and the last path segment (such as "hidraw3")
        // becomes the instance.
        return BuildInterfaceName(vendor, product, interfaceNumber, segments.last());
    }
    return {};
}

} // namespace kx
