// Version comparison, the update server's addresses, signature checks and package extraction.
#include "features/updates/package_extract.h"
#include "features/updates/package_signature.h"
#include "features/updates/update_paths.h"
#include "features/updates/version_compare.h"
#include "update_fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kx {
namespace {

using test::MakeZip;
using test::TestSigningKey;
using test::ZipEntry;

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // ASSERT_TRUE in a void helper returns from the helper only, so the calling test carries on
    // after a failed open.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(UpdateVersions, CompareAsTheServerVersionsAreRead)
{
    struct Case
    {
        const char* current;
        const char* latest;
        int expected;
    };
    // Per these cases, the result is 1 when latest is newer, -1 when it is older, and 0 when
    // equal. It is 2 whenever the two have different part counts, even if a number comparison
    // would go the other way.
    const Case cases[] = {
        {"1.0.0.6", "1.0.1", 2}, // different part counts always count as an update
        {"1.2", "1.10", 1},      // parts compare as numbers, not as text
        {"2.0", "1.9", -1},
        {"1.0.3", "1.0.3", 0},
        {"1..2", "1.0.2", 0},   // an empty part is 0
        {"1.2b", "1.2", 0},     // leading digits only
        {"105", "106", 1},      // a keyboard's 0x105 against the firmware file
        {"0", "100", 1},        // no keyboard against an unreadable version file
        {"99999999999999999999", "1", -1}, // a huge part does not wrap round
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareVersions(QString::fromLatin1(c.current), QString::fromLatin1(c.latest)), c.expected)
            << c.current << " vs " << c.latest;
    // Firmware numbers are written in lowercase hexadecimal with no prefix, so 0x105 reads "105"
    // and compares against the server's text.
    EXPECT_EQ(FirmwareNumberText(0x105), QStringLiteral("105"));
    EXPECT_EQ(FirmwareNumberText(0x1a), QStringLiteral("1a"));
    // The firmware limit accepts the 9-character text and refuses the 10-character one. An empty
    // text is refused for the software limit.
    EXPECT_TRUE(AcceptableVersionText(QStringLiteral("123456789"), kFirmwareVersionMaxLength));
    EXPECT_FALSE(AcceptableVersionText(QStringLiteral("1234567890"), kFirmwareVersionMaxLength));
    EXPECT_FALSE(AcceptableVersionText(QString(), kSoftwareVersionMaxLength));
}

TEST(UpdateVersions, AddressesAreComposedExactly)
{
    // The software base is given a trailing slash and the firmware base is given none. Both
    // version URLs still come out with single slashes.
    const QString software = SoftwareBase(QStringLiteral("https://u.example/"));
    const QString firmware = FirmwareBase(QStringLiteral("https://u.example"));
    EXPECT_EQ(SoftwareVersionUrl(software), QStringLiteral("https://u.example/software-upgrade/version"));
    EXPECT_EQ(FirmwareVersionUrl(firmware, QStringLiteral("vx20_ultra")),
              QStringLiteral("https://u.example/firmware-upgrade/vx20_ultra/version"));
    // The package URL keeps the extra slashes exactly as composed, and the test pins that exact
    // text.
    EXPECT_EQ(FirmwarePackageUrl(firmware, QStringLiteral("vx20_core"), FirmwarePackageName(QStringLiteral("106"))),
              QStringLiteral("https://u.example/firmware-upgrade///vx20_core//firmware-106.zip"));
    EXPECT_EQ(SoftwarePackageUrl(software, LinuxSoftwarePackageName(QStringLiteral("1.2.0"))),
              QStringLiteral("https://u.example/software-upgrade/Kelvaronix-Driver-1.2.0-linux-amd64.deb"));
}

struct SignatureFixture : ::testing::Test
{
    QTemporaryDir dir;
    // Each test gets a newly generated key, so no signature from another test can match it.
    TestSigningKey key = TestSigningKey::Generate();
    QByteArray package = "firmware bytes\x00\x01\x02 of a package";
    QString packagePath = dir.filePath(QStringLiteral("p.zip"));
    QString signaturePath = dir.filePath(QStringLiteral("p.zip.minisig"));
};

TEST_F(SignatureFixture, EveryForgeryIsRefused)
{
    const TestSigningKey stranger = TestSigningKey::Generate();
    // sameIdOtherKey signs with the stranger's secret key under our key id. It passes the id check
    // and fails only on the signature, giving BadSignature rather than KeyMismatch.
    TestSigningKey sameIdOtherKey = stranger;
    sameIdOtherKey.keyId = key.keyId;

    // The comment is signed with timestamp:1 and edited afterwards, so the global signature no
    // longer matches while the file signature stays valid.
    QByteArray editedComment = key.Sign(package, "timestamp:1\tfile:p.zip");
    editedComment.replace("timestamp:1", "timestamp:2");
    struct Case
    {
        const char* what;
        QByteArray signedBytes; // what the package file holds
        QByteArray signature;   // empty: no signature file
        QString publicKey;
        SignatureCheck expected;
    };
    const QString ours = key.PublicKeyLine();
    // An empty or placeholder public key gives NoKey before the signature is looked at. A
    // signature of the unhashed "Ed" kind is refused as UnsupportedKind even when made by our key.
    const Case cases[] = {
        {"good", package, key.Sign(package), ours, SignatureCheck::Good},
        {"good with the key file's comment line", package, key.Sign(package),
         QStringLiteral("untrusted comment: minisign public key\n") + ours, SignatureCheck::Good},
        {"no signature", package, {}, ours, SignatureCheck::NoSignature},
        {"tampered package", package + "!", key.Sign(package), ours, SignatureCheck::BadSignature},
        {"another key's id", package, stranger.Sign(package), ours, SignatureCheck::KeyMismatch},
        {"our id, another key", package, sameIdOtherKey.Sign(package), ours, SignatureCheck::BadSignature},
        {"trusted comment edited", package, editedComment, ours, SignatureCheck::BadTrustedComment},
        {"not prehashed", package, key.Sign(package, "c", false), ours, SignatureCheck::UnsupportedKind},
        {"garbage", package, "untrusted comment: x\nnot base64\ntrusted comment: y\nzz\n", ours,
         SignatureCheck::Malformed},
        {"no public key configured", package, key.Sign(package), QString(), SignatureCheck::NoKey},
        {"placeholder public key", package, key.Sign(package), QStringLiteral("REPLACE-WITH-RELEASE-KEY"),
         SignatureCheck::NoKey},
    };
    for (const Case& c : cases) {
        // The old signature file is removed first, so a case with no signature cannot see the
        // previous case's file.
        QFile::remove(signaturePath);
        WriteFile(packagePath, c.signedBytes);
        if (!c.signature.isEmpty())
            WriteFile(signaturePath, c.signature);
        EXPECT_EQ(VerifyPackage(packagePath, signaturePath, c.publicKey), c.expected) << c.what;
    }
}

TEST_F(SignatureFixture, GoodSignatureGivesItsTrustedComment)
{
    WriteFile(packagePath, package);
    WriteFile(signaturePath, key.Sign(package, "timestamp:5\tfile:p.zip"));
    QString comment;
    // On Good, the trusted comment comes back exactly as it was signed, tab included.
    ASSERT_EQ(VerifyPackage(packagePath, signaturePath, key.PublicKeyLine(), &comment), SignatureCheck::Good);
    EXPECT_EQ(comment, QStringLiteral("timestamp:5\tfile:p.zip"));
}

QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    // Hidden and system entries are listed too, each relative to folder and searched through
    // subfolders, so any stray file written during extraction shows up.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    return files;
}

TEST(UpdateExtraction, OnlyTheExpectedEntryOfASafeArchiveIsWritten)
{
    const QByteArray image(3000, 'f');
    const QByteArray other("not wanted");
    struct Case
    {
        const char* what;
        std::vector<ZipEntry> entries;
        long long limit;
        ExtractResult expected;
    };
    // Names must match exactly at the archive's top level. One unsafe name refuses the whole
    // archive, whether it comes before or after the good entry. A size equal to the limit passes,
    // and one byte over fails.
    const Case cases[] = {
        {"good, with a readme beside it",
         {{"firmware-106.bin", image}, {"readme.txt", other}}, 819200, ExtractResult::Extracted},
        {"expected file missing", {{"firmware-105.bin", image}}, 819200, ExtractResult::MissingEntry},
        {"expected file below a folder", {{"sub/firmware-106.bin", image}}, 819200, ExtractResult::MissingEntry},
        {"zip slip", {{"firmware-106.bin", image}, {"../../evil.sh", other}}, 819200, ExtractResult::UnsafeName},
        {"dot-dot inside", {{"a/../../evil", other}, {"firmware-106.bin", image}}, 819200,
         ExtractResult::UnsafeName},
        {"absolute path", {{"/tmp/evil", other}, {"firmware-106.bin", image}}, 819200, ExtractResult::UnsafeName},
        {"backslashes", {{"..\\evil", other}, {"firmware-106.bin", image}}, 819200, ExtractResult::UnsafeName},
        {"drive letter", {{"C:evil", other}, {"firmware-106.bin", image}}, 819200, ExtractResult::UnsafeName},
        {"NUL byte in a name", {{"firmware-106.bin\x01.txt", other}, {"firmware-106.bin", image}}, 819200,
         ExtractResult::UnsafeName},
        {"symbolic link", {{"firmware-106.bin", "/etc/passwd", 0120777}}, 819200, ExtractResult::SpecialEntry},
        {"device", {{"firmware-106.bin", "", 0020644}}, 819200, ExtractResult::SpecialEntry},
        {"twice", {{"firmware-106.bin", image}, {"firmware-106.bin", other}}, 819200,
         ExtractResult::DuplicateEntry},
        {"larger than the limit", {{"firmware-106.bin", image}}, 2999, ExtractResult::TooLarge},
        {"exactly the limit", {{"firmware-106.bin", image}}, 3000, ExtractResult::Extracted},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("firmware-106.zip"));
        WriteFile(archive, MakeZip(c.entries));
        // Output goes to a/temp below dir, so "../../evil.sh" would land at dir/evil.sh, where the
        // check on outside finds it.
        const QString folder = dir.filePath(QStringLiteral("a/temp"));
        const ExtractResult result =
            ExtractExpectedEntry(archive, folder, QStringLiteral("firmware-106.bin"), c.limit);
        EXPECT_EQ(result, c.expected) << c.what;
        // Nothing but the expected file is ever written, and nothing at all on a refusal.
        const QStringList written = FilesBelow(folder);
        const QStringList outside = FilesBelow(dir.path());
        if (c.expected == ExtractResult::Extracted) {
            EXPECT_EQ(written, QStringList{QStringLiteral("firmware-106.bin")}) << c.what;
            QFile out(QDir(folder).filePath(QStringLiteral("firmware-106.bin")));
            ASSERT_TRUE(out.open(QIODevice::ReadOnly));
            EXPECT_EQ(out.readAll(), image) << c.what;
        } else {
            // On any refusal the output folder must hold nothing, not even a partial file.
            EXPECT_TRUE(written.isEmpty()) << c.what << ": " << written.join(QLatin1Char(' ')).toStdString();
        }
        EXPECT_FALSE(outside.contains(QStringLiteral("evil.sh"))) << c.what;
    }
}

TEST(UpdateExtraction, TheHeaderSizeIsNotTrusted)
{
    // A header that claims a small size in front of a larger stream: the bytes read count.
    QTemporaryDir dir;
    const QByteArray big(5000, 'x');
    QByteArray zip = MakeZip({{"firmware-1.bin", big}});
    // Uncompressed size fields of the local (offset 22) and central header: claim 100 bytes.
    const QByteArray claimed("\x64\x00\x00\x00", 4);
    const QByteArray real("\x88\x13\x00\x00", 4); // 5000
    // QByteArray::replace changes every match, so both the local and the central size field are
    // rewritten.
    zip.replace(real, claimed);
    const QString archive = dir.filePath(QStringLiteral("f.zip"));
    WriteFile(archive, zip);
    const ExtractResult result = ExtractExpectedEntry(archive, dir.filePath(QStringLiteral("t")),
                                                      QStringLiteral("firmware-1.bin"), 1000);
    // Only Extracted is ruled out, since the result code for this case is not pinned. No partial
    // output may remain either.
    EXPECT_NE(result, ExtractResult::Extracted);
    EXPECT_TRUE(FilesBelow(dir.filePath(QStringLiteral("t"))).isEmpty());
}

TEST(UpdateExtraction, NotAnArchive)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("f.zip"));
    WriteFile(archive, "this is not a zip file at all");
    // A file with no zip structure must give CannotOpen rather than MissingEntry.
    EXPECT_EQ(ExtractExpectedEntry(archive, dir.path(), QStringLiteral("firmware-1.bin"), 1000),
              ExtractResult::CannotOpen);
}

} // namespace
} // namespace kx
