// Test keys, signatures and archives.
#include "update_fixtures.h"

#include "sim/sim_bootloader.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <minizip/zip.h>
#include <sodium.h>

namespace kx::test {

namespace {

QByteArray Base64(const QByteArray& raw)
{
    // ENCODED_LEN counts the terminating NUL, so out holds a C string and QByteArray(out.data())
    // stops at the end of the Base64 text.
    std::vector<char> out(sodium_base64_ENCODED_LEN(raw.size(), sodium_base64_VARIANT_ORIGINAL));
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(raw.constData()),
                      static_cast<std::size_t>(raw.size()), sodium_base64_VARIANT_ORIGINAL);
    return QByteArray(out.data());
}

QByteArray Detached(const QByteArray& message, const std::array<std::uint8_t, 64>& secretKey)
{
    // The Ed25519 detached signature has a fixed length of crypto_sign_BYTES. The length
    // out-parameter is not needed, so nullptr is passed for it.
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.constData()),
                         static_cast<unsigned long long>(message.size()), secretKey.data());
    return signature;
}

} // namespace

TestSigningKey TestSigningKey::Generate()
{
    if (sodium_init() < 0)
        return {};
    TestSigningKey key;
    crypto_sign_keypair(key.publicKey.data(), key.secretKey.data());
    // The key id is random, so two generated keys differ in id unless one is copied over, as the
    // signature tests do.
    randombytes_buf(key.keyId.data(), key.keyId.size());
    return key;
}

QString TestSigningKey::PublicKeyLine() const
{
    // The line is "Ed", then the 8-byte id, then the 32-byte public key: 42 bytes, which Base64
    // turns into 56 characters.
    QByteArray raw("Ed");
    raw.append(reinterpret_cast<const char*>(keyId.data()), 8);
    raw.append(reinterpret_cast<const char*>(publicKey.data()), 32);
    return QString::fromLatin1(Base64(raw));
}

QByteArray TestSigningKey::Sign(const QByteArray& data, const QByteArray& trustedComment, bool prehashed) const
{
    QByteArray message = data;
    // The prehashed kind signs the BLAKE2b hash of data, crypto_generichash_BYTES_MAX long, and is
    // marked "ED". The other kind signs data itself and is marked "Ed".
    if (prehashed) {
        message = QByteArray(crypto_generichash_BYTES_MAX, '\0');
        crypto_generichash(reinterpret_cast<unsigned char*>(message.data()), crypto_generichash_BYTES_MAX,
                           reinterpret_cast<const unsigned char*>(data.constData()),
                           static_cast<unsigned long long>(data.size()), nullptr, 0);
    }
    const QByteArray signature = Detached(message, secretKey);
    QByteArray line(prehashed ? "ED" : "Ed");
    line.append(reinterpret_cast<const char*>(keyId.data()), 8);
    line.append(signature);
    // The global signature covers the signature bytes followed by the trusted comment, so a
    // changed comment fails this check while the file signature still holds.
    const QByteArray global = Detached(signature + trustedComment, secretKey);
    return "untrusted comment: signature from a test key\n" + Base64(line) + "\ntrusted comment: " +
           trustedComment + "\n" + Base64(global) + "\n";
}

QByteArray MakeZip(const std::vector<ZipEntry>& entries)
{
    // minizip writes to a file path, so the archive is built in a temporary folder and its bytes
    // are read back before the folder is removed.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("package.zip"));
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    // A high byte of 3 in zip's "version made by" field marks a Unix host. Readers then take the
    // top 16 bits of external_fa as a Unix mode.
    constexpr int kMadeByUnix = (3 << 8) | 20;
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        // The Unix mode goes into those top 16 bits. For example, 0120777 gives a symbolic link
        // entry.
        info.external_fa = entry.unixMode << 16;
        zipOpenNewFileInZip4_64(zip, entry.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                entry.encrypted ? "password" : nullptr, 0, kMadeByUnix, 0, 0);
        zipWriteInFileInZip(zip, entry.data.constData(), static_cast<unsigned>(entry.data.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QByteArray bytes = file.readAll();
    // A NUL cannot pass through minizip's C-string name, so \x01 stands in for it and is patched
    // afterwards. QByteArray::replace changes every match, which covers both copies of the name.
    for (const ZipEntry& entry : entries) {
        if (entry.name.contains('\x01')) {
            QByteArray withNul = entry.name;
            withNul.replace('\x01', '\0');
            bytes.replace(entry.name, withNul); // in the local and the central header
        }
    }
    return bytes;
}

QByteArray MakeFirmwareImage(std::uint16_t release, int size)
{
    QByteArray image(size, '\0');
    std::memcpy(image.data(), kSimFirmwareMagic, 4);
    // The release is stored little-endian in bytes 4 and 5. For example, 0x106 gives 0x06 then
    // 0x01.
    image[4] = static_cast<char>(release & 0xFF);
    image[5] = static_cast<char>(release >> 8);
    // The bytes after the header follow a fixed pattern, so a misplaced chunk shows up when flash
    // is compared.
    for (int i = 6; i < size; ++i)
        image[i] = static_cast<char>((i * 31 + 7) & 0xFF);
    return image;
}

} // namespace kx::test
