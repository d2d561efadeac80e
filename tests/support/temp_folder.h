// A temporary folder for one test, removed with everything in it when the test ends.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace kx::test {

class TempFolder
{
public:
    TempFolder();
    bool IsValid() const { return m_dir.isValid(); }
    QString Path() const { return m_dir.path(); }
    // Absolute path of a file or folder inside the temporary folder.
    QString FilePath(const QString& name) const { return m_dir.filePath(name); }
    // Writes bytes to a file inside the folder (creating sub-folders) and returns its path.
    QString WriteFile(const QString& name, const QByteArray& bytes) const;
    static QByteArray ReadFile(const QString& path);

private:
    QTemporaryDir m_dir;
};

}  // namespace kx::test
