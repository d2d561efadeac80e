// The running window program on the session bus, under the program's application id: what the
// command-line tool does, carried out by the window's own features (the window shows each change
// at once), profile switching for desktop shortcuts, and the news a script wants. The interface
// is described in io.kelvaronix.Configurator1.xml beside this file.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace kx {

class KeyboardBusObject;
class WindowCommandSession;

inline constexpr char kBusServiceName[] = "io.kelvaronix.Configurator";
inline constexpr char kBusObjectPath[] = "/io/kelvaronix/Configurator";
inline constexpr char kBusInterface[] = "io.kelvaronix.Configurator1";

class ConfiguratorService final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.kelvaronix.Configurator1")
    Q_PROPERTY(QString ActiveProfile READ ActiveProfile)
    Q_PROPERTY(QString Model READ Model)
    Q_PROPERTY(bool KeyboardConnected READ KeyboardConnected)
    Q_PROPERTY(QList<QDBusObjectPath> Keyboards READ Keyboards)

public:
    explicit ConfiguratorService(WindowCommandSession& session, QObject* parent = nullptr);
    ~ConfiguratorService() override;

    // Takes the service name and the object on the bus; false (with why) when the bus is not
    // there or another program holds the name.
    bool Register(QDBusConnection bus, QString* why = nullptr);

    QString ActiveProfile() const;
    QString Model() const;
    bool KeyboardConnected() const;
    // The connected keyboard's object (none: an empty list).
    QList<QDBusObjectPath> Keyboards() const;

    // The window switched the profile itself (its profile boxes): the news goes out.
    void TellActiveProfile();
    // A keyboard came or the last one left; the keyboard switched its layer and bank itself.
    void TellKeyboard(bool connected);
    void TellLayer(int layer, int bank);
    // The keyboard's firmware version as the window shows it (empty: none).
    void TellFirmwareVersion(const QString& version);

    // Who hears ActiveApplicationChanged (none: the call does nothing).
    using ActiveAppFeed = std::function<void(const QString& appId, const QString& title)>;
    void SetActiveAppFeed(ActiveAppFeed feed) { m_activeAppFeed = std::move(feed); }
    bool IsRegistered() const { return m_bus.isConnected(); }

public Q_SLOTS:
    // One command line of the tool (without the program name): its exit code, and what it wrote
    // to standard output and to standard error.
    int RunCommand(const QStringList& arguments, QString& output, QString& errors);
    // The profile after (before) the active one, made active and sent to the keyboard.
    void NextProfile();
    void PreviousProfile();
    // The tool's most used commands with D-Bus errors of their own: ...Error.NoKeyboard without
    // a keyboard (nothing changes), ...Error.InvalidArgs for a wrong value, ...Error.Failed with
    // the reason otherwise.
    QStringList ListProfiles();
    void SwitchProfile(const QString& name);
    QString GetKey(const QString& key, int layer);
    void SetKey(const QString& key, const QString& action, int layer);
    // A desktop script's news of the application in front (its app id and window title), for
    // desktops that tell no other program; profiles follow it as they follow the X11 window.
    void ActiveApplicationChanged(const QString& appId, const QString& title);

Q_SIGNALS:
    void ActiveProfileChanged(const QString& name);
    void KeyboardChanged(bool connected, const QString& model);
    void LayerSwitched(int layer, int bank);

private:
    // Runs one command line unless another one is running; false after a bus error was sent.
    bool Run(const QStringList& arguments, int& exitCode, QString& output, QString& errors);
    // A command of a typed method: its output, or a D-Bus error sent (and an empty output).
    QString RunTyped(const QStringList& arguments, bool needsKeyboard);
    void StepProfile(int step);
    // The keyboard's own object on the bus while one is connected.
    void PutKeyboardObject(bool connected);

    WindowCommandSession& m_session;
    QDBusConnection m_bus{QString()};
    bool m_running = false;
    QString m_lastTold;
    ActiveAppFeed m_activeAppFeed;
    KeyboardBusObject* m_keyboard = nullptr;
    QString m_firmwareVersion;
};

} // namespace kx
