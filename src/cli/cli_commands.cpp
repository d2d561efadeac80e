// Commands of the command-line tool.
#include "cli/cli_commands.h"

#include "device/clock.h"
#include "device/device_entry.h"
#include "device/device_info.h"
#include "device/device_link.h"
#include "device/model_table.h"
#include "device/udev_rules.h"
#include "platform/instance_lock.h"
#include "platform/user_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>

namespace kx {

namespace {

// One keyboard a scan turned up: its model-table record, the device entry the link listed, and the
// firmware version already formatted for printing.
struct FoundKeyboard
{
    // Null when FindModel does not know the entry's model id; ModelName and ModelKey then fall
    // back to the bare id and an empty key.
    const ModelRecord* model = nullptr;
    DeviceEntry entry;
    QString version;
};

// Scans with every model's filter and reads each keyboard's firmware version.
std::vector<FoundKeyboard> FindKeyboards(DeviceLink& link, bool& accessDenied)
{
    // Every filter is added before Scan runs, so one scan looks for every model the table knows.
    for (const ModelRecord& model : ModelTable())
        link.AddModelFilter(model.vendorId, model.productId, QString(), model.modelId, model.connectionKind);
    link.Scan();
    link.SetOpen(true);
    // Read once the scan is done; callers look at it only when no keyboard came back, to tell a
    // permission problem from an empty bus.
    accessDenied = link.LastScanAccessDenied();
    std::vector<DeviceEntry> entries;
    link.ListDevices(entries);
    std::vector<FoundKeyboard> found;
    for (const DeviceEntry& entry : entries) {
        FoundKeyboard keyboard;
        // May be null for an id outside the table; the keyboard is still listed.
        keyboard.model = FindModel(entry.modelId);
        keyboard.entry = entry;
        keyboard.version = FormatFirmwareVersion(entry.versionText, entry.releaseNumber);
        found.push_back(keyboard);
    }
    return found;
}

// The table's display name, or "model 7" for an entry with model id 7 that the table lacks.
QString ModelName(const FoundKeyboard& keyboard)
{
    return keyboard.model != nullptr ? keyboard.model->displayName : QStringLiteral("model %1").arg(keyboard.entry.modelId);
}

// Empty for a model the table lacks, so such a keyboard never matches a non-empty model given to
// ShowKeyboardInfo by key.
QString ModelKey(const FoundKeyboard& keyboard)
{
    return keyboard.model != nullptr ? keyboard.model->modelKey : QString();
}

// Chooses between the udev hint and the plain "none found" text by accessDenied; either way the
// exit code is kFailed.
int NoKeyboard(bool accessDenied, QTextStream& err)
{
    if (accessDenied) {
        err << "A keyboard is connected, but this user may not open it. Run "
               "\"kelvaronix-cli udev-rules install\" as root, then plug the keyboard in again.\n";
    } else {
        err << "No keyboard found; connect one (or try --simulate vx28).\n";
    }
    return cli_exit::kFailed;
}

} // namespace

// usb_id prints each id as four lowercase hex digits padded with zeros: vendor 0x1a2b and product
// 0x5 give "1a2b:0005". The connection is always "USB".
QJsonObject KeyboardJson(const FoundKeyboard& keyboard)
{
    return QJsonObject{{QStringLiteral("model"), ModelKey(keyboard)},
                       {QStringLiteral("name"), ModelName(keyboard)},
                       {QStringLiteral("product"), keyboard.entry.productName},
                       {QStringLiteral("firmware"), keyboard.version},
                       {QStringLiteral("usb_id"), QStringLiteral("%1:%2")
                                                      .arg(keyboard.entry.vendorId, 4, 16, QLatin1Char('0'))
                                                      .arg(keyboard.entry.productId, 4, 16, QLatin1Char('0'))},
                       {QStringLiteral("connection"), QStringLiteral("USB")},
                       {QStringLiteral("path"), QString::fromStdString(keyboard.entry.path)}};
}

// With json set, all keyboards go out as one indented array; otherwise one tab-separated line each
// with name, version, "USB" and path. No keyboard gives NoKeyboard's message and kFailed.
int ListKeyboards(HidTransport& transport, Clock& clock, QTextStream& out, QTextStream& err, bool json)
{
    // The link lives only for this call; each command scans afresh.
    DeviceLink link(transport, clock);
    bool accessDenied = false;
    const std::vector<FoundKeyboard> found = FindKeyboards(link, accessDenied);
    if (found.empty())
        return NoKeyboard(accessDenied, err);
    if (json) {
        QJsonArray list;
        for (const FoundKeyboard& keyboard : found)
            list.append(KeyboardJson(keyboard));
        out << QJsonDocument(list).toJson(QJsonDocument::Indented);
        return cli_exit::kOk;
    }
    for (const FoundKeyboard& keyboard : found) {
        out << ModelName(keyboard) << '\t' << keyboard.version << "\tUSB\t"
            << QString::fromStdString(keyboard.entry.path) << '\n';
    }
    return cli_exit::kOk;
}

// Three outcomes: a matching keyboard is printed with kOk; keyboards exist but none match, which
// names the model; or none at all, which goes to NoKeyboard.
int ShowKeyboardInfo(HidTransport& transport, Clock& clock, const QString& model, QTextStream& out,
                     QTextStream& err, bool json)
{
    DeviceLink link(transport, clock);
    bool accessDenied = false;
    const std::vector<FoundKeyboard> found = FindKeyboards(link, accessDenied);
    for (const FoundKeyboard& keyboard : found) {
        // A keyboard matches when the given text equals its model key or its display name exactly,
        // case included; an empty model takes the first keyboard found.
        if (!model.isEmpty() && ModelKey(keyboard) != model && ModelName(keyboard) != model)
            continue;
        if (json) {
            out << QJsonDocument(KeyboardJson(keyboard)).toJson(QJsonDocument::Indented);
            return cli_exit::kOk;
        }
        out << "model:      " << ModelName(keyboard) << " (" << ModelKey(keyboard) << ")\n"
            << "product:    " << keyboard.entry.productName << '\n'
            << "firmware:   " << keyboard.version << '\n'
            << "usb id:     " << QStringLiteral("%1:%2")
                                     .arg(keyboard.entry.vendorId, 4, 16, QLatin1Char('0'))
                                     .arg(keyboard.entry.productId, 4, 16, QLatin1Char('0'))
            << '\n'
            << "connection: USB\n"
            << "path:       " << QString::fromStdString(keyboard.entry.path) << '\n';
        return cli_exit::kOk;
    }
    // Reached with a non-empty model only, since an empty one matches the first keyboard.
    if (!found.empty()) {
        err << "No keyboard of model \"" << model << "\" found; \"kelvaronix-cli list\" shows the keyboards there are.\n";
        return cli_exit::kFailed;
    }
    return NoKeyboard(accessDenied, err);
}

// kOk when InstanceRunning finds no instance of the product under lockFolder; callers go on only
// on kOk.
int RefuseWhileWindowProgramRuns(const QString& productName, const QString& lockFolder, QTextStream& err)
{
    if (!InstanceRunning(productName, lockFolder))
        return cli_exit::kOk;
    err << "The " << productName << " window program is running and has the keyboard; close it (tray menu: "
        << "Exit) and run the command again.\n";
    return cli_exit::kFailed;
}

int PrintUdevRules(QTextStream& out)
{
    out << UdevRulesText();
    return cli_exit::kOk;
}

// QSaveFile writes to a temporary file and replaces path only on commit, so a failed write leaves
// any earlier rule file as it was.
int InstallUdevRules(const QString& path, const std::vector<QStringList>& reload, QTextStream& out,
                     QTextStream& err)
{
    QSaveFile file(path);
    // Short-circuits at the first step that fails; errorString then tells which problem stopped
    // it.
    if (!file.open(QIODevice::WriteOnly) || file.write(UdevRulesText().toUtf8()) < 0 || !file.commit()) {
        err << "Cannot write " << path << " (" << file.errorString() << "). As root, run:\n"
            << "  kelvaronix-cli udev-rules print > " << path << '\n'
            << "  udevadm control --reload-rules && udevadm trigger\n";
        return cli_exit::kFailed;
    }
    out << "Wrote " << path << ".\n";
    // An empty reload list ends the command after the write, with kOk.
    if (reload.empty())
        return cli_exit::kOk;
    // Fixed commands with fixed arguments; nothing the user typed reaches them.
    bool reloaded = true;
    // Once one command fails or is empty, the && stops the later ones from running. Success needs
    // exit status 0; QProcess::execute gives -2 when the program cannot start and -1 when it
    // crashes.
    for (const QStringList& command : reload)
        reloaded = reloaded && !command.isEmpty() && QProcess::execute(command.front(), command.mid(1)) == 0;
    // The rule file stays written; only the exit code and message say the reload failed.
    if (!reloaded) {
        err << "The rule is in place, but reloading udev failed; run \"udevadm control --reload-rules && "
               "udevadm trigger\" and plug the keyboard in again.\n";
        return cli_exit::kFailed;
    }
    out << "Reloaded udev; plug the keyboard in again.\n";
    return cli_exit::kOk;
}

// Any action but on, off or status is a usage error and touches no setting.
int LightingSdkSetting(UserSettings& settings, const QString& action, int port, int anyAddress, QTextStream& out,
                       QTextStream& err)
{
    const QString on = QString::fromLatin1(setting_name::kOpenRgbServer);
    const QString portName = QString::fromLatin1(setting_name::kOpenRgbPort);
    const QString anyName = QString::fromLatin1(setting_name::kOpenRgbAnyAddress);
    if (action != QLatin1String("on") && action != QLatin1String("off") && action != QLatin1String("status")) {
        err << "openrgb takes on, off or status.\n";
        return cli_exit::kUsage;
    }
    settings.ReadSetting(on); // makes the program's settings when there are none yet
    // status writes nothing and ignores port and anyAddress.
    if (action != QLatin1String("status")) {
        settings.WriteSetting(on, action == QLatin1String("on") ? QStringLiteral("1") : QStringLiteral("0"));
        if (port > 0)
            settings.WriteSetting(portName, QString::number(port));
        if (anyAddress >= 0)
            settings.WriteSetting(anyName, QString::number(anyAddress));
    }
    // The report reads back what the settings now hold rather than echoing the arguments. Example:
    // stored port 0 or 70000 is outside 1..65535, so the report shows 6742; any address flag other
    // than 1 shows 127.0.0.1.
    const bool enabled = settings.ReadSetting(on) == 1;
    const int stored = settings.ReadSetting(portName);
    const QString address = settings.ReadSetting(anyName) == 1 ? QStringLiteral("every address") : QStringLiteral("127.0.0.1");
    out << "The lighting SDK server is " << (enabled ? "on" : "off") << ", on " << address << " port "
        << (stored > 0 && stored <= 0xFFFF ? stored : 6742) << "; a running window program follows at once.\n";
    return cli_exit::kOk;
}

} // namespace kx
