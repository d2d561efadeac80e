// The connected keyboard as its own object on the session bus, beside the program's object:
// what it is and what it is on now. Changes are told with the standard PropertiesChanged signal.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace kx {

inline constexpr char kBusKeyboardPath[] = "/io/kelvaronix/Configurator/Keyboard0";
inline constexpr char kBusKeyboardInterface[] = "io.kelvaronix.Configurator1.Keyboard";

class KeyboardBusObject final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.kelvaronix.Configurator1.Keyboard")
    Q_PROPERTY(QString Model READ Model)
    Q_PROPERTY(QString Name READ Name)
    Q_PROPERTY(QString FirmwareVersion READ FirmwareVersion)
    Q_PROPERTY(int Layer READ Layer)
    Q_PROPERTY(int Bank READ Bank)

public:
    KeyboardBusObject(QDBusConnection bus, QString model, QString name, QObject* parent = nullptr);
    ~KeyboardBusObject() override;

    // False (with why) when the object could not be put on the bus.
    bool Register(QString* why = nullptr);

    QString Model() const { return m_model; }
    QString Name() const { return m_name; }
    QString FirmwareVersion() const { return m_firmwareVersion; }
    int Layer() const { return m_layer; }
    int Bank() const { return m_bank; }

    void SetFirmwareVersion(const QString& version);
    void SetLayer(int layer, int bank);

private:
    void TellChanged(const QVariantMap& changed);

    QDBusConnection m_bus;
    QString m_model;
    QString m_name;
    QString m_firmwareVersion;
    int m_layer = 0;
    int m_bank = 0;
    bool m_registered = false;
};

} // namespace kx
