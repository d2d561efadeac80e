// Writes a test update server's files into a folder with a fresh test key: a signed newer
// firmware for each simulated model with a bootloader, and a program version file. Prints the
// public key, which the program takes from KX_UPDATE_KEY in --simulate mode. For trying the
// updates by hand (scripts/update-test-server.sh); the key is thrown away afterwards.
#include "update_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

bool Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const kx::test::TestSigningKey key = kx::test::TestSigningKey::Generate();
    struct Model
    {
        const char* key;
        std::uint16_t release;
    };
    bool ok = Write(root.filePath(QStringLiteral("software-upgrade/version")), "0.1.0");
    for (const Model& model : {Model{"vx20_ultra", 0x106}, Model{"vx20_core", 0x104}}) {
        const QString version = QString::number(model.release, 16);
        const QString folder = QStringLiteral("firmware-upgrade/%1/").arg(QString::fromLatin1(model.key));
        const QByteArray zip = kx::test::MakeZip(
            {{QStringLiteral("firmware-%1.bin").arg(version).toUtf8(), kx::test::MakeFirmwareImage(model.release, 65536)}});
        const QString package = root.filePath(folder + QStringLiteral("firmware-%1.zip").arg(version));
        ok = ok && Write(root.filePath(folder + QStringLiteral("version")), version.toUtf8()) && Write(package, zip) &&
             Write(package + QStringLiteral(".minisig"),
                   key.Sign(zip, QStringLiteral("timestamp:0\tfile:firmware-%1.zip\tkind:firmware model:%2 version:%1")
                                     .arg(version, QString::fromLatin1(model.key))
                                     .toUtf8()));
    }
    std::printf("%s\n", key.PublicKeyLine().toLatin1().constData());
    return ok ? 0 : 1;
}
