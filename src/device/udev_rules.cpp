// The udev rules text.
#include "device/udev_rules.h"

#include "device/bootloader_probe.h"
#include "device/model_table.h"

#include <QStringList>

namespace kx {

namespace {

// The CH375-type bootloader is a plain USB device, opened through libusb.
constexpr int kWchVendorId = 0x4348;
// Unlike the keyboards, this id pair gets its rule on the usb subsystem rather than on hidraw.
constexpr int kWchProductId = 0x55E0;

// Each id becomes four lowercase hex digits with leading zeros, as sysfs writes them: 0x55E0 gives
// "55e0", 0x12 gives "0012".
QString HidrawRule(int vendorId, int productId)
{
    return QStringLiteral("KERNEL==\"hidraw*\", ATTRS{idVendor}==\"%1\", ATTRS{idProduct}==\"%2\", TAG+=\"uaccess\"")
        .arg(vendorId, 4, 16, QLatin1Char('0'))
        .arg(productId, 4, 16, QLatin1Char('0'));
}

} // namespace

// Builds, in order: the comment header, one comment line naming every model, a hidraw rule per
// model, the bootloader hidraw rules and the USB rule.
QString UdevRulesText()
{
    QStringList lines = {
        QStringLiteral("# Kelvaronix keyboards: lets the user at the seat open the keyboards' HID interfaces, so the"),
        QStringLiteral("# configurator can talk to them without running as root."),
        QStringLiteral("# Install: copy to /etc/udev/rules.d/, then"),
        QStringLiteral("#   sudo udevadm control --reload-rules && sudo udevadm trigger"),
        QStringLiteral("# and plug the keyboard in again."),
        QString(),
    };
    QStringList names;
    const std::vector<ModelRecord> models = ModelTable();
    for (const ModelRecord& model : models)
        names << model.displayName;
    lines << QStringLiteral("# ") + names.join(QStringLiteral(", "));
    int bootloaderVendor = 0;
    for (const ModelRecord& model : models) {
        lines << HidrawRule(model.vendorId, model.productId);
        // The bootloader rules reuse the vendor id of the last model in the table.
        bootloaderVendor = model.vendorId;
    }
    lines << QString() << QStringLiteral("# The keyboards' firmware-update (bootloader) mode");
    for (const std::uint16_t product : kHidBootloaderProducts)
        lines << HidrawRule(bootloaderVendor, product);
    lines << QStringLiteral("SUBSYSTEM==\"usb\", ATTRS{idVendor}==\"%1\", ATTRS{idProduct}==\"%2\", TAG+=\"uaccess\"")
                 .arg(kWchVendorId, 4, 16, QLatin1Char('0'))
                 .arg(kWchProductId, 4, 16, QLatin1Char('0'));
    // The trailing newline ends the last rule with a line break.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace kx
