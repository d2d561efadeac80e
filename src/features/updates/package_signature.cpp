// minisign signature checks on libsodium.
#include "features/updates/package_signature.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <cstring>
#include <sodium.h>

namespace kx {

namespace {

// "ED" marks a prehashed signature, whose Ed25519 part signs the file's BLAKE2b-512 hash, while
// "Ed" is the algorithm tag a public key carries.
constexpr char kPrehashedAlgorithm[] = "ED";
constexpr char kKeyAlgorithm[] = "Ed";
constexpr char kTrustedPrefix[] = "trusted comment: ";
// Both a key and a file signature decode to this 2-byte tag, then the 8-byte key id, then the
// 32-byte key or the 64-byte signature.
constexpr std::size_t kAlgorithmSize = 2;
constexpr std::size_t kKeyIdSize = 8;
constexpr std::size_t kSignatureSize = crypto_sign_BYTES;
constexpr std::size_t kPublicKeySize = crypto_sign_PUBLICKEYBYTES;
constexpr std::size_t kHashSize = crypto_generichash_BYTES_MAX; // BLAKE2b-512
// A signature file holds four short lines, so anything longer than this is refused as Malformed
// and not read further.
constexpr qint64 kSignatureFileMax = 4096;
constexpr qint64 kHashBlock = 64 * 1024;

// sodium_init returns 0 or 1 on success and -1 on failure; the static runs it on the first call
// only, and every later call reuses that answer.
bool SodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// No end pointer is passed, so the whole text must be base64 with nothing left over, and text that
// decodes to more than expected fails; the length check also refuses shorter data. A 42-byte key
// therefore needs exactly 56 characters, and a 74-byte signature exactly 100.
std::optional<QByteArray> Base64(const QByteArray& text, std::size_t expected)
{
    QByteArray out(static_cast<qsizetype>(expected), '\0');
    std::size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), expected, text.constData(),
                          static_cast<std::size_t>(text.size()), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length != expected)
        return std::nullopt;
    return out;
}

// Hashes in 64 KiB blocks so a large package is never held whole in memory; an empty read ends the
// loop both at the end and on a read error, and the error check tells them apart.
bool HashFile(const QString& path, unsigned char (&hash)[kHashSize])
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, kHashSize);
    QByteArray block;
    while (!(block = file.read(kHashBlock)).isEmpty())
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(block.constData()),
                                  static_cast<unsigned long long>(block.size()));
    if (file.error() != QFileDevice::NoError)
        return false;
    crypto_generichash_final(&state, hash, kHashSize);
    return true;
}

} // namespace

// Empty or comment-only text leaves line empty, which decodes to 0 bytes and is refused;
// characters outside Latin-1 become '?' and fail to decode.
std::optional<MinisignPublicKey> ParseMinisignPublicKey(const QString& text)
{
    // The key is the last non-empty line that is not a comment.
    QByteArray line;
    for (const QString& candidate : text.split(QLatin1Char('\n'))) {
        const QString trimmed = candidate.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1String("untrusted comment:")))
            line = trimmed.toLatin1();
    }
    const std::optional<QByteArray> raw = Base64(line, kAlgorithmSize + kKeyIdSize + kPublicKeySize);
    if (!raw || std::memcmp(raw->constData(), kKeyAlgorithm, kAlgorithmSize) != 0)
        return std::nullopt;
    MinisignPublicKey key;
    std::memcpy(key.keyId.data(), raw->constData() + kAlgorithmSize, kKeyIdSize);
    std::memcpy(key.key.data(), raw->constData() + kAlgorithmSize + kKeyIdSize, kPublicKeySize);
    return key;
}

SignatureCheck VerifyPackage(const QString& file, const QString& signatureFile, const QString& publicKeyText,
                             QString* trustedComment)
{
    if (!SodiumReady())
        return SignatureCheck::NoKey;
    const std::optional<MinisignPublicKey> key = ParseMinisignPublicKey(publicKeyText);
    if (!key)
        return SignatureCheck::NoKey;

    QFile sigFile(signatureFile);
    if (!sigFile.open(QIODevice::ReadOnly))
        return SignatureCheck::NoSignature;
    const QByteArray sigText = sigFile.read(kSignatureFileMax + 1);
    if (sigText.isEmpty())
        return SignatureCheck::NoSignature;
    if (sigText.size() > kSignatureFileMax)
        return SignatureCheck::Malformed;
    // untrusted comment, signature, trusted comment, global signature.
    QList<QByteArray> lines = sigText.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // A trailing newline only adds an empty fifth line, which is ignored; fewer than four lines or
    // a wrong prefix is Malformed.
    if (lines.size() < 4 || !lines[0].startsWith("untrusted comment:") || !lines[2].startsWith(kTrustedPrefix))
        return SignatureCheck::Malformed;
    const std::optional<QByteArray> signature = Base64(lines[1].trimmed(), kAlgorithmSize + kKeyIdSize + kSignatureSize);
    const std::optional<QByteArray> global = Base64(lines[3].trimmed(), kSignatureSize);
    if (!signature || !global)
        return SignatureCheck::Malformed;
    const auto* sig = reinterpret_cast<const unsigned char*>(signature->constData());
    // A legacy signature tagged "Ed" signs the raw file rather than its hash, and is reported as
    // UnsupportedKind.
    if (std::memcmp(sig, kPrehashedAlgorithm, kAlgorithmSize) != 0)
        return SignatureCheck::UnsupportedKind;
    if (std::memcmp(sig + kAlgorithmSize, key->keyId.data(), kKeyIdSize) != 0)
        return SignatureCheck::KeyMismatch;

    // The file signature is checked before the global one, so a changed file reports BadSignature
    // even when its trusted comment was also altered.
    unsigned char hash[kHashSize];
    if (!HashFile(file, hash))
        return SignatureCheck::FileUnreadable;
    const unsigned char* ed25519 = sig + kAlgorithmSize + kKeyIdSize;
    if (crypto_sign_verify_detached(ed25519, hash, kHashSize, key->key.data()) != 0)
        return SignatureCheck::BadSignature;

    // The global signature covers the signature and the trusted comment's text.
    const QByteArray comment = lines[2].mid(static_cast<qsizetype>(std::strlen(kTrustedPrefix)));
    // The signed bytes are the 64-byte Ed25519 signature followed directly by the comment after
    // "trusted comment: ", with no separator.
    QByteArray signedPart(reinterpret_cast<const char*>(ed25519), static_cast<qsizetype>(kSignatureSize));
    signedPart += comment;
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->constData()),
                                    reinterpret_cast<const unsigned char*>(signedPart.constData()),
                                    static_cast<unsigned long long>(signedPart.size()), key->key.data()) != 0)
        return SignatureCheck::BadTrustedComment;
    // The comment is handed out only after both signatures hold, so a caller never sees an
    // unverified comment.
    if (trustedComment != nullptr)
        *trustedComment = QString::fromUtf8(comment);
    return SignatureCheck::Good;
}

const char* SignatureCheckName(SignatureCheck check)
{
    switch (check) {
    case SignatureCheck::Good:
        return "good";
    case SignatureCheck::NoKey:
        return "no public key configured";
    case SignatureCheck::NoSignature:
        return "no signature";
    case SignatureCheck::Malformed:
        return "malformed signature";
    case SignatureCheck::UnsupportedKind:
        return "not a prehashed signature";
    case SignatureCheck::KeyMismatch:
        return "signed with another key";
    case SignatureCheck::BadSignature:
        return "bad signature";
    case SignatureCheck::BadTrustedComment:
        return "trusted comment changed";
    case SignatureCheck::OtherPackage:
        return "signed for another package";
    case SignatureCheck::FileUnreadable:
        return "file unreadable";
    }
    return "unknown";
}

// Each space- or tab-separated word with at least one character before a colon becomes a field,
// and its value keeps any later colons; the first occurrence of a name wins, so "kind:firmware
// kind:program" counts as firmware.
bool CommentNamesPackage(const QString& trustedComment, const PackageIdentity& package)
{
    QHash<QString, QString> fields;
    for (const QString& field : trustedComment.split(QRegularExpression(QStringLiteral("[ \t]+")), Qt::SkipEmptyParts)) {
        const qsizetype colon = field.indexOf(QLatin1Char(':'));
        if (colon > 0 && !fields.contains(field.left(colon)))
            fields.insert(field.left(colon), field.mid(colon + 1));
    }
    // The comparison is exact and case-sensitive; an absent field fails even when the expected
    // value is empty.
    const auto names = [&](const char* field, const QString& expected) {
        const auto it = fields.constFind(QLatin1String(field));
        return it != fields.cend() && *it == expected;
    };
    // An empty expected model skips the model check, so program packages pass on kind and version
    // alone; for example, "file:f.zip kind:firmware model:m1 version:105" names {firmware, m1,
    // 105}.
    return names("kind", package.kind) && names("version", package.version) &&
           (package.model.isEmpty() || names("model", package.model));
}

} // namespace kx
