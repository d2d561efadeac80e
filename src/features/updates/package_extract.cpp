// Zip extraction of the expected entry, on minizip.
#include "features/updates/package_extract.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <minizip/unzip.h>

namespace kx {

namespace {

// A version-made-by upper byte of 3 marks a Unix host, whose external attributes hold the Unix
// mode in their upper 16 bits; the mask selects the file-type bits.
constexpr unsigned kHostUnix = 3;
constexpr unsigned long kTypeMask = 0170000;
constexpr unsigned long kRegularFile = 0100000;
constexpr unsigned long kDirectory = 0040000;
// Bit 0 of the entry's general-purpose flag marks an encrypted entry.
constexpr unsigned long kEncryptedFlag = 1;
// A name longer than this is refused as unsafe.
constexpr int kNameMax = 1024;
constexpr int kReadBlock = 64 * 1024;

// Owns the minizip handle and closes it when the Archive leaves scope; zip is null when the file
// could not be opened as a zip.
struct Archive
{
    unzFile zip = nullptr;
    explicit Archive(const QString& path) : zip(unzOpen64(QFile::encodeName(path).constData())) {}
    ~Archive()
    {
        if (zip != nullptr)
            unzClose(zip);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
};

// Refuses empty names, NUL bytes, backslashes, absolute paths, a drive letter form such as "C:x"
// and any ".." component; "a/../b" fails while "a..b" passes.
bool SafeName(const QByteArray& name)
{
    if (name.isEmpty() || name.contains('\0') || name.contains('\\') || name.startsWith('/') ||
        (name.size() >= 2 && name[1] == ':'))
        return false;
    for (const QByteArray& part : name.split('/')) {
        if (part == "..")
            return false;
    }
    return true;
}

// What the entry is, by its Unix mode when a Unix tool made the archive.
bool PlainEntry(const unz_file_info64& info)
{
    // An entry from another host counts as plain, as its attributes carry no Unix mode.
    if ((info.version >> 8) != kHostUnix)
        return true;
    const unsigned long mode = (info.external_fa >> 16) & kTypeMask;
    // Mode 0 (no type stored) passes along with files and directories; links, devices and the
    // other types are refused.
    return mode == 0 || mode == kRegularFile || mode == kDirectory;
}

ExtractResult CheckEntries(unzFile zip, const QByteArray& wanted, bool& found)
{
    found = false;
    // Every entry is checked, not just the wanted one, so one unsafe or special entry anywhere
    // rejects the whole archive.
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char name[kNameMax + 1] = {};
        if (unzGetCurrentFileInfo64(zip, &info, name, kNameMax, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.size_filename > kNameMax)
            return ExtractResult::UnsafeName;
        // The stored length counts, so a NUL byte inside a name is seen.
        const QByteArray stored(name, static_cast<qsizetype>(info.size_filename));
        if (!SafeName(stored))
            return ExtractResult::UnsafeName;
        if (!PlainEntry(info))
            return ExtractResult::SpecialEntry;
        if (stored == wanted) {
            // A second entry of the same name is refused, so the result never depends on which
            // copy unzLocateFile would pick.
            if (found)
                return ExtractResult::DuplicateEntry;
            found = true;
            if ((info.flag & kEncryptedFlag) != 0)
                return ExtractResult::Encrypted;
        }
    }
    return ExtractResult::Extracted;
}

ExtractResult CopyCurrent(unzFile zip, const QString& target, long long maxBytes)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return ExtractResult::DamagedEntry;
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed
    // copy leaves an older file there untouched.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        unzCloseCurrentFile(zip);
        return ExtractResult::CannotWrite;
    }
    QByteArray block(kReadBlock, '\0');
    long long total = 0;
    ExtractResult result = ExtractResult::Extracted;
    for (;;) {
        const int read = unzReadCurrentFile(zip, block.data(), kReadBlock);
        if (read < 0) {
            result = ExtractResult::DamagedEntry;
            break;
        }
        if (read == 0)
            break;
        total += read;
        // Counts decompressed bytes before writing, so the copy stops at the first block that
        // crosses the limit, e.g. the second 64 KiB block for a limit of 100000.
        if (total > maxBytes) {
            result = ExtractResult::TooLarge;
            break;
        }
        if (out.write(block.constData(), read) != read) {
            result = ExtractResult::CannotWrite;
            break;
        }
    }
    // A bad checksum shows at the close.
    if (unzCloseCurrentFile(zip) != UNZ_OK && result == ExtractResult::Extracted)
        result = ExtractResult::DamagedEntry;
    if (result != ExtractResult::Extracted) {
        out.cancelWriting();
        return result;
    }
    return out.commit() ? ExtractResult::Extracted : ExtractResult::CannotWrite;
}

} // namespace

ExtractResult ExtractExpectedEntry(const QString& archivePath, const QString& folder, const QString& entryName,
                                   long long maxBytes)
{
    const QByteArray wanted = entryName.toUtf8();
    // The entry must also lie at the top of the archive, with no folder part.
    if (!SafeName(wanted) || wanted.contains('/'))
        return ExtractResult::UnsafeName;
    Archive archive(archivePath);
    if (archive.zip == nullptr)
        return ExtractResult::CannotOpen;
    bool found = false;
    const ExtractResult checked = CheckEntries(archive.zip, wanted, found);
    if (checked != ExtractResult::Extracted)
        return checked;
    if (!found)
        return ExtractResult::MissingEntry;
    // The third argument asks for a case-sensitive match, so it finds the same entry CheckEntries
    // compared byte for byte.
    if (unzLocateFile(archive.zip, wanted.constData(), 1) != UNZ_OK)
        return ExtractResult::MissingEntry;
    // The result is not checked; a folder that cannot be made shows up as CannotWrite when the
    // save file fails to open.
    QDir().mkpath(folder);
    return CopyCurrent(archive.zip, QDir(folder).filePath(entryName), maxBytes);
}

const char* ExtractResultName(ExtractResult result)
{
    switch (result) {
    case ExtractResult::Extracted:
        return "extracted";
    case ExtractResult::CannotOpen:
        return "not a zip archive";
    case ExtractResult::MissingEntry:
        return "expected file missing";
    case ExtractResult::DuplicateEntry:
        return "expected file twice";
    case ExtractResult::UnsafeName:
        return "unsafe name";
    case ExtractResult::SpecialEntry:
        return "link or device entry";
    case ExtractResult::Encrypted:
        return "encrypted entry";
    case ExtractResult::TooLarge:
        return "entry too large";
    case ExtractResult::DamagedEntry:
        return "damaged entry";
    case ExtractResult::CannotWrite:
        return "cannot write";
    }
    return "unknown";
}

} // namespace kx
