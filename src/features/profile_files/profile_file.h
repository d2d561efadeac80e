// Profile files: a whole profile (its advanced keys, the model's macros, key assignments,
// performance rows, light modes and key colours) written to an XML file and read back as a new
// profile, on this computer or another.
#pragma once

#include "store/records.h"
#include "features/profile_files/profile_file_stores.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace kx {


// Files larger than this are refused before they are read: a profile of the largest keyboard with
// every macro full takes well under a megabyte.
inline constexpr qint64 kMaxProfileFileBytes = 4 * 1024 * 1024;

// What a profile file carries, as read from it. Ids are the file's own; writing the content into
// a database gives the advanced keys and macros new ids and re-points what refers to them.
struct ProfileFileContent
{
    struct AdvancedKey
    {
        int fileId = 0;
        AdvancedKeyRecord record;
        std::vector<KeyItemRecord> items;
    };
    struct Macro
    {
        int fileId = 0;
        MacroRecord record;
        std::vector<MacroEventRecord> events;
    };

    QString name;
    std::vector<AdvancedKey> advancedKeys;
    std::vector<Macro> macros;
    std::vector<KeyAssignmentRecord> keys;
    std::vector<KeyPerfRecord> performance;
    std::vector<LightRecord> lights;
    std::vector<UserLightColourRecord> colours;
};

enum class ProfileFileProblem
{
    None,
    Unreadable,       // the file cannot be opened or read
    TooLarge,         // over kMaxProfileFileBytes
    NotXml,           // not a well-formed XML document
    NotProfileFile,   // no "profile" element at the top
    MissingElement,   // element
    OutOfRange,       // element, attribute, value, low, high
    StoreRefused,     // the database did not take the new profile
    MacroTableFull,   // low: macros over the keyboard's table, high: events over
    CannotSave,       // value: why the file could not be written
};

// What is wrong and where: element is a place in the file such as "item 3 in key_info".
struct ProfileFileError
{
    ProfileFileProblem problem = ProfileFileProblem::None;
    QString element;
    QString attribute;
    QString value;
    qint64 low = 0;
    qint64 high = 0;

    explicit operator bool() const { return problem != ProfileFileProblem::None; }
};

// --- Export -----------------------------------------------------------------------------------

// The whole file of a profile: the declaration, then the element tree with every value in the
// order the format fixes. shownName is the profile's name as the profile box shows it.
QString ProfileFileText(ProfileFileStores store, int profile, const QString& shownName);
// The file's bytes: UTF-8 without a byte-order mark.
QByteArray ProfileFileBytes(ProfileFileStores store, int profile, const QString& shownName);
// Writes the bytes through a temporary file beside the target, so that a failed save leaves
// whatever was at path untouched. False with error (CannotSave) when it could not be written.
bool SaveProfileFile(const QString& path, const QByteArray& bytes, ProfileFileError* error);

// --- Import -----------------------------------------------------------------------------------

// Reads and checks a file: size, XML, the "profile" and "info" elements, and the range of every
// number the import uses. Sections the file lacks are left empty; a missing attribute or one that
// is not a number counts as 0 brought into its field's range, a colour that cannot be read as
// black. False with the first problem found.
bool ReadProfileFile(const QString& path, ProfileFileContent& content, ProfileFileError* error);
bool ReadProfileBytes(const QByteArray& bytes, ProfileFileContent& content, ProfileFileError* error);

// What writing a file's content into a profile did.
struct ProfileImportResult
{
    // Distinct key codes of the file this keyboard has no key for; their rows were left out.
    int droppedKeys = 0;
    // Keys of the file that play a macro or hold an advanced key the file does not carry: they
    // keep their defaults.
    int keysWithoutTarget = 0;
    // When the file's new macros would not fit the keyboard's macro table (32 macros, 880
    // events): by how much. Nothing was written then.
    int macrosOver = 0;
    int eventsOver = 0;
};

// Writes the content into profile, which has its default rows already: advanced keys with their
// items (new ids), macros (each one reused when an identical macro exists, else added as a new
// macro), the key assignments re-pointed at the new advanced-key and macro ids, performance rows,
// the light modes the profile has, and the key colours. Keys this keyboard has no row for are left
// out and counted. The macros the file adds must fit the keyboard's table with those there
// already, or nothing is written. Meant to run inside the store's RunTransaction; false when a
// write failed or the macros do not fit.
bool WriteProfileContent(ProfileFileStores store, int profile, const ProfileFileContent& content,
                         ProfileImportResult* result);

// Why an import that WriteProfileContent refused failed: the macro table's room, or the store.
ProfileFileError ImportRefusal(const ProfileImportResult& result);

// The message for a problem, built from the language texts (lookup gives the text of an id).
QString ProfileFileErrorText(const ProfileFileError& error, const std::function<QString(int)>& lookup);

} // namespace kx
