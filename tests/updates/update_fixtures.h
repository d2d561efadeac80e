// Test keys and packages for the update tests: a minisign key pair made with libsodium, signatures
// in minisign's format (also tampered ones), zip archives with chosen entries, firmware images.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace kx::test {

struct TestSigningKey
{
    std::array<std::uint8_t, 8> keyId{};
    std::array<std::uint8_t, 32> publicKey{};
    std::array<std::uint8_t, 64> secretKey{};

    static TestSigningKey Generate();
    // The public key line a config holds ("RW...").
    QString PublicKeyLine() const;
    // A minisign signature file of data. prehashed false makes the old, unhashed kind.
    QByteArray Sign(const QByteArray& data, const QByteArray& trustedComment = "timestamp:0\tfile:test",
                    bool prehashed = true) const;
};

struct ZipEntry
{
    QByteArray name; // "\x01" bytes in a name are turned into NUL bytes after writing
    QByteArray data;
    unsigned long unixMode = 0100644; // the entry's type and permissions as a Unix zip tool keeps them
    bool encrypted = false;
};

QByteArray MakeZip(const std::vector<ZipEntry>& entries);

// A simulated firmware image of the release (the simulated bootloader reads it back) and size.
QByteArray MakeFirmwareImage(std::uint16_t release, int size);

} // namespace kx::test
