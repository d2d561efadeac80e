// Takes the one file an update package must hold out of its zip archive, into the update folder.
// The archive comes from the network: an entry that names a place outside the folder, a link or
// device, an encrypted or oversized entry refuses the whole archive, and nothing else is written.
#pragma once

#include <QString>

namespace kx {

enum class ExtractResult
{
    Extracted,
    CannotOpen,      // not a zip archive (or missing)
    MissingEntry,    // the expected file is not at the archive's root
    DuplicateEntry,  // the expected file comes twice
    UnsafeName,      // an absolute path, "..", a backslash, a drive or a NUL byte in a name
    SpecialEntry,    // a symbolic link, device, pipe or socket
    Encrypted,
    TooLarge,        // more bytes than the limit (counted as they are read)
    DamagedEntry,    // the entry cannot be read to its end
    CannotWrite,
};

// Writes entry `entryName` of `archivePath` to `folder`/`entryName`. At most maxBytes bytes are
// taken; on any refusal nothing is left in the folder.
ExtractResult ExtractExpectedEntry(const QString& archivePath, const QString& folder, const QString& entryName,
                                   long long maxBytes);

const char* ExtractResultName(ExtractResult result);

} // namespace kx
