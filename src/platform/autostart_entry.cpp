// The session autostart entry as an XDG desktop file.
#include "platform/autostart_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace kx {

namespace {

constexpr int kMaxCommandBytes = 255;
const QString kExecKey = QStringLiteral("Exec=");

QString DefaultAutostartFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart");
}

// A file name made only of characters that cannot leave the folder or confuse the session.
QString SafeFileStem(const QString& productName)
{
    QString stem;
    for (const QChar c : productName) {
        if (c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.')
            stem += c;
        else
            stem += u'_';
    }
    while (stem.startsWith(u'.'))
        stem.remove(0, 1);
    return stem.isEmpty() ? QStringLiteral("kelvaronix") : stem;
}

// Quotes one argument of an Exec line: inside double quotes, the double quote, the backquote,
// the dollar sign and the backslash are escaped with a backslash, and the key file format then
// doubles every backslash again.
QString QuoteExecArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return quoted;
}

// Desktop entry values are single lines; control characters would break the file.
QString SingleLine(QString text)
{
    for (QChar& c : text) {
        if (c.unicode() < 0x20)
            c = u' ';
    }
    return text;
}

} // namespace

AutostartEntry::AutostartEntry(const QString& productName, const QString& folder)
    : m_productName(productName), m_filePath((folder.isEmpty() ? DefaultAutostartFolder() : folder) + u'/' +
                                             SafeFileStem(productName) + QStringLiteral(".desktop"))
{
}

QString AutostartEntry::Command() const
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(kExecKey))
            return line.mid(kExecKey.size());
    }
    return {};
}

bool AutostartEntry::Exists() const
{
    const QString command = Command();
    return !command.isEmpty() && command.toUtf8().size() <= kMaxCommandBytes;
}

bool AutostartEntry::Write(const QString& programPath) const
{
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath()))
        return false;
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QString name = SingleLine(m_productName);
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=") + name + u'\n';
    text += QStringLiteral("Comment=Starts ") + name + QStringLiteral(" with the session\n");
    text += kExecKey + SingleLine(QuoteExecArgument(programPath)) + QStringLiteral(" -autorun\n");
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    file.write(text.toUtf8());
    return file.commit();
}

bool AutostartEntry::Remove() const
{
    return !QFileInfo::exists(m_filePath) || QFile::remove(m_filePath);
}

} // namespace kx
