// Checks a downloaded package against its detached signature in the minisign format, so that a
// maintainer signs with the standard minisign tool: Ed25519 over the BLAKE2b-512 hash of the
// file, the key id of the signer, and a trusted comment signed as well.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace kx {

enum class SignatureCheck
{
    Good,
    NoKey,             // no usable public key is configured
    NoSignature,       // the signature file is missing or empty
    Malformed,         // the signature file is not in the expected form
    UnsupportedKind,   // not a prehashed signature (minisign -H is the default since 0.10)
    KeyMismatch,       // signed with another key than the configured one
    BadSignature,      // the file is not the one that was signed
    BadTrustedComment, // the trusted comment was changed
    FileUnreadable,
    OtherPackage,      // a good signature, but its trusted comment names another package
};

struct MinisignPublicKey
{
    std::array<std::uint8_t, 8> keyId{};
    std::array<std::uint8_t, 32> key{};
};

// The base64 line of a minisign public key ("RWQ..."), or the whole .pub file's text.
std::optional<MinisignPublicKey> ParseMinisignPublicKey(const QString& text);

// Checks file against signatureFile with publicKeyText (see above). trustedComment receives the
// signed comment when the result is Good.
SignatureCheck VerifyPackage(const QString& file, const QString& signatureFile, const QString& publicKeyText,
                             QString* trustedComment = nullptr);

const char* SignatureCheckName(SignatureCheck check);

// What a package is, as its signer states it in the signed (trusted) comment with the fields
// "kind:<program|firmware>", "model:<model key>" (firmware only) and "version:<version>",
// separated by spaces or tabs among any others (minisign's own "timestamp:" and "file:"). A good
// signature alone would let any signed package stand in for any other: an old firmware, or one
// for another model.
struct PackageIdentity
{
    QString kind; // "program" or "firmware"
    QString model;
    QString version;
};
bool CommentNamesPackage(const QString& trustedComment, const PackageIdentity& package);

} // namespace kx
