// The window program's session-bus service.
#include "cli/bus/configurator_service.h"

#include "cli/bus/keyboard_bus_object.h"
#include "cli/bus/window_command_session.h"
#include "cli/cli_commands.h"
#include "cli/cli_run.h"
#include "features/profiles/key_profile_core.h"

#include <QDBusConnectionInterface>
#include <QTextStream>

namespace kx {

namespace {

// Error names given to sendErrorReply: Busy while another command runs, NoKeyboard before a
// command that needs one, InvalidArgs for a usage exit code and Failed for any other failure.
const QString kErrorBusy = QStringLiteral("io.kelvaronix.Configurator1.Error.Busy");
const QString kErrorFailed = QStringLiteral("io.kelvaronix.Configurator1.Error.Failed");
const QString kErrorNoKeyboard = QStringLiteral("io.kelvaronix.Configurator1.Error.NoKeyboard");
const QString kErrorInvalidArgs = QStringLiteral("io.kelvaronix.Configurator1.Error.InvalidArgs");

} // namespace

ConfiguratorService::ConfiguratorService(WindowCommandSession& session, QObject* parent)
    : QObject(parent), m_session(session)
{
}

ConfiguratorService::~ConfiguratorService()
{
    // m_bus is connected only after a successful Register, so an object that never registered
    // unregisters nothing.
    if (m_bus.isConnected()) {
        m_bus.unregisterObject(QString::fromLatin1(kBusObjectPath));
        m_bus.unregisterService(QString::fromLatin1(kBusServiceName));
    }
}

bool ConfiguratorService::Register(QDBusConnection bus, QString* why)
{
    if (!bus.isConnected()) {
        if (why)
            *why = QStringLiteral("no session bus");
        return false;
    }
    const auto options = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties |
                         QDBusConnection::ExportAllSignals;
    // The object goes on first; if the service name cannot be taken, it is removed again and m_bus
    // stays unconnected, so nothing is left half-registered.
    if (!bus.registerObject(QString::fromLatin1(kBusObjectPath), this, options) ||
        !bus.registerService(QString::fromLatin1(kBusServiceName))) {
        if (why)
            *why = bus.lastError().message();
        bus.unregisterObject(QString::fromLatin1(kBusObjectPath));
        return false;
    }
    m_bus = bus;
    // Seeds m_lastTold so that the first TellActiveProfile emits only if the profile really
    // changed since registration.
    m_lastTold = ActiveProfile();
    // A keyboard that was already connected at registration gets its object at once.
    PutKeyboardObject(KeyboardConnected());
    return true;
}

QString ConfiguratorService::ActiveProfile() const
{
    const KeyProfileCore& keys = m_session.Keys();
    // An empty name comes back when the selected id matches no item.
    const int active = keys.list.SelectedId();
    for (const ProfileItem& item : keys.list.Items()) {
        if (item.id == active)
            return item.displayName;
    }
    return {};
}

QString ConfiguratorService::Model() const
{
    return m_session.Model().modelKey;
}

bool ConfiguratorService::KeyboardConnected() const
{
    return m_session.HasKeyboard();
}

void ConfiguratorService::TellActiveProfile()
{
    const QString now = ActiveProfile();
    // Repeated calls with the same profile emit nothing.
    if (now == m_lastTold)
        return;
    m_lastTold = now;
    Q_EMIT ActiveProfileChanged(now);
}

QList<QDBusObjectPath> ConfiguratorService::Keyboards() const
{
    // The list follows whether a keyboard object exists, which can differ from HasKeyboard when
    // the bus was not connected at the time.
    if (m_keyboard == nullptr)
        return {};
    return {QDBusObjectPath(QString::fromLatin1(kBusKeyboardPath))};
}

void ConfiguratorService::TellKeyboard(bool connected)
{
    PutKeyboardObject(connected);
    Q_EMIT KeyboardChanged(connected, connected ? Model() : QString());
}

void ConfiguratorService::PutKeyboardObject(bool connected)
{
    // The old object must be deleted before the new one registers: its destructor frees the
    // keyboard path, which the new object then takes.
    delete m_keyboard;
    m_keyboard = nullptr;
    if (connected && m_bus.isConnected()) {
        m_keyboard = new KeyboardBusObject(m_bus, Model(), m_session.Model().displayName, this);
        // Carries the last known version into the new object; no signal goes out yet because the
        // object is not registered.
        m_keyboard->SetFirmwareVersion(m_firmwareVersion);
        QString why;
        // A failed registration is only warned about; the object stays and keeps its values, but
        // sends no signals.
        if (!m_keyboard->Register(&why))
            qWarning("The keyboard's object is not on the session bus: %s", qPrintable(why));
    }
}

void ConfiguratorService::TellLayer(int layer, int bank)
{
    if (m_keyboard != nullptr)
        m_keyboard->SetLayer(layer, bank);
    // The signal goes out even when there is no keyboard object.
    Q_EMIT LayerSwitched(layer, bank);
}

void ConfiguratorService::TellFirmwareVersion(const QString& version)
{
    // Stored so that a keyboard object made later starts with this version.
    m_firmwareVersion = version;
    if (m_keyboard != nullptr)
        m_keyboard->SetFirmwareVersion(version);
}

bool ConfiguratorService::Run(const QStringList& arguments, int& exitCode, QString& output, QString& errors)
{
    // A command waits for the keyboard with the window's events running, so another call may
    // arrive meanwhile: it is refused rather than mixed into the first.
    if (m_running) {
        // Called in-process rather than over the bus, a refusal just returns false with no error
        // reply.
        if (calledFromDBus())
            sendErrorReply(kErrorBusy,
                           QStringLiteral("The window program is carrying out another command; repeat it."));
        return false;
    }
    m_running = true;
    QTextStream out(&output);
    QTextStream err(&errors);
    m_session.BeginCommand();
    // The program name is put in front because RunCommandOver takes a full command line.
    exitCode = RunCommandOver(QStringList{QStringLiteral("kelvaronix-cli")} + arguments, m_session, out, err);
    m_session.EndCommand();
    out.flush();
    err.flush();
    m_running = false;
    // Runs after m_running is cleared, so a profile switched by the command itself goes out as
    // ActiveProfileChanged.
    TellActiveProfile();
    return true;
}

int ConfiguratorService::RunCommand(const QStringList& arguments, QString& output, QString& errors)
{
    int exitCode = 0;
    // When Run refuses, the Busy error already sent replaces this return value on the bus.
    Run(arguments, exitCode, output, errors);
    return exitCode;
}

void ConfiguratorService::StepProfile(int step)
{
    const std::vector<ProfileItem> items = m_session.Keys().list.Items();
    if (items.empty()) {
        sendErrorReply(kErrorFailed,
                       QStringLiteral("There are no profiles yet; connect the keyboard first."));
        return;
    }
    const int active = m_session.Keys().list.SelectedId();
    // If the active id matches no item, at stays 0 and stepping starts from the first profile.
    int at = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].id == active)
            at = static_cast<int>(i);
    }
    const int count = static_cast<int>(items.size());
    // The double modulo keeps the index non-negative: with at 0, step -1 and count 3, (0 - 1) % 3
    // is -1, plus 3 is 2, and 2 % 3 is 2, the last profile.
    const QString name = items[static_cast<std::size_t>(((at + step) % count + count) % count)].displayName;
    int exitCode = 0;
    QString output, errors;
    // The switch takes the same command path as the tool; an error is sent only for a nonzero exit
    // code, since a busy refusal already replied.
    if (Run({QStringLiteral("profile"), QStringLiteral("switch"), name}, exitCode, output, errors) &&
        exitCode != 0 && calledFromDBus())
        sendErrorReply(kErrorFailed, errors.trimmed());
}

void ConfiguratorService::NextProfile()
{
    StepProfile(1);
}

void ConfiguratorService::PreviousProfile()
{
    StepProfile(-1);
}

QString ConfiguratorService::RunTyped(const QStringList& arguments, bool needsKeyboard)
{
    // Checked before running, so nothing changes in the settings without a keyboard.
    if (needsKeyboard && !m_session.HasKeyboard()) {
        sendErrorReply(kErrorNoKeyboard, QStringLiteral("No keyboard is connected; nothing was changed."));
        return {};
    }
    int exitCode = 0;
    QString output, errors;
    if (!Run(arguments, exitCode, output, errors))
        return {};
    if (exitCode == cli_exit::kUsage) {
        // The tool's own hint at its help is no use to a caller of the bus.
        errors = errors.trimmed();
        // The removed text must match the suffix that cli::Usage writes, including its leading
        // space; trimmed has already dropped the final newline.
        errors.remove(QStringLiteral(" See \"kelvaronix-cli --help\"."));
        sendErrorReply(kErrorInvalidArgs, errors);
        return {};
    }
    if (exitCode != cli_exit::kOk) {
        sendErrorReply(kErrorFailed, errors.trimmed());
        return {};
    }
    return output;
}

QStringList ConfiguratorService::ListProfiles()
{
    QStringList names;
    // Reads the list directly instead of running a command, so it needs no keyboard and is not
    // refused while a command runs.
    for (const ProfileItem& item : m_session.Keys().list.Items())
        names << item.displayName;
    return names;
}

void ConfiguratorService::SwitchProfile(const QString& name)
{
    RunTyped({QStringLiteral("profile"), QStringLiteral("switch"), name}, true);
}

QString ConfiguratorService::GetKey(const QString& key, int layer)
{
    // Needs no keyboard; trimmed drops the newline at the end of the command's text output.
    return RunTyped({QStringLiteral("key"), QStringLiteral("get"), QStringLiteral("--layer"),
                     QString::number(layer), key},
                    false)
        .trimmed();
}

void ConfiguratorService::SetKey(const QString& key, const QString& action, int layer)
{
    RunTyped({QStringLiteral("key"), QStringLiteral("set"), QStringLiteral("--layer"), QString::number(layer),
              key, action},
             true);
}

void ConfiguratorService::ActiveApplicationChanged(const QString& appId, const QString& title)
{
    // With no feed set, the news is dropped.
    if (m_activeAppFeed)
        m_activeAppFeed(appId, title);
}

} // namespace kx
