// A temporary folder for one test.
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kx::test {

// QTemporaryDir replaces the XXXXXX tail with random characters, so each test gets its own folder;
// IsValid reports whether it was made.
TempFolder::TempFolder() : m_dir(QDir::tempPath() + QStringLiteral("/kx-test-XXXXXX")) {}

QString TempFolder::WriteFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = FilePath(name);
    // Nested names such as "skins/dark/x.png" need their parent folders made first, because QFile
    // does not create them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(bytes);
    return path;
}

QByteArray TempFolder::ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

}  // namespace kx::test
