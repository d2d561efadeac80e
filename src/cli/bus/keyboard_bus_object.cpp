// The connected keyboard's object on the session bus.
#include "cli/bus/keyboard_bus_object.h"

#include <QDBusMessage>

namespace kx {

KeyboardBusObject::KeyboardBusObject(QDBusConnection bus, QString model, QString name, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_model(std::move(model)), m_name(std::move(name))
{
}

KeyboardBusObject::~KeyboardBusObject()
{
    // Only an object that registered removes the path, so a failed one cannot take away another
    // object's registration.
    if (m_registered)
        m_bus.unregisterObject(QString::fromLatin1(kBusKeyboardPath));
}

bool KeyboardBusObject::Register(QString* why)
{
    // Only properties are exported; changes are announced by hand through TellChanged.
    m_registered = m_bus.registerObject(QString::fromLatin1(kBusKeyboardPath), this,
                                        QDBusConnection::ExportAllProperties);
    if (!m_registered && why != nullptr)
        *why = m_bus.lastError().message();
    return m_registered;
}

void KeyboardBusObject::SetFirmwareVersion(const QString& version)
{
    // An unchanged version sends no signal.
    if (version == m_firmwareVersion)
        return;
    m_firmwareVersion = version;
    TellChanged({{QStringLiteral("FirmwareVersion"), version}});
}

void KeyboardBusObject::SetLayer(int layer, int bank)
{
    QVariantMap changed;
    // Only the values that changed go into the signal, and when neither changed, none is sent.
    if (layer != m_layer)
        changed.insert(QStringLiteral("Layer"), layer);
    if (bank != m_bank)
        changed.insert(QStringLiteral("Bank"), bank);
    m_layer = layer;
    m_bank = bank;
    if (!changed.isEmpty())
        TellChanged(changed);
}

void KeyboardBusObject::TellChanged(const QVariantMap& changed)
{
    // Before a successful Register, values are only stored; they can still be read through the
    // properties later.
    if (!m_registered)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kBusKeyboardPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // PropertiesChanged carries the interface name, the map of changed values and an empty list of
    // invalidated names.
    signal << QString::fromLatin1(kBusKeyboardInterface) << changed << QStringList();
    m_bus.send(signal);
}

} // namespace kx
