// The messages of profile files.
#include "features/profile_files/profile_file.h"

#include "protocol/macro_table_codec.h"
#include "texts/text_ids.h"

#include <QStringList>

namespace kx {

// Any problem whose text is looked up gets an empty text when no lookup is given. CannotSave is
// the exception: its message comes from the error's own value.
QString ProfileFileErrorText(const ProfileFileError& error, const std::function<QString(int)>& lookup)
{
    const auto text = [&](int id) { return lookup ? lookup(id) : QString(); };
    // One arg call per text, so that a value holding "%2" stays as it is.
    switch (error.problem) {
    case ProfileFileProblem::None:
        return {};
    case ProfileFileProblem::Unreadable:
        return text(text_id::kProfileFileUnreadable);
    case ProfileFileProblem::TooLarge:
        // The limit is shown in whole MiB, rounded down. A limit of 3,145,728 bytes shows as 3,
        // and any limit under one MiB shows as 0.
        return text(text_id::kProfileFileTooLarge).arg(kMaxProfileFileBytes / (1024 * 1024));
    case ProfileFileProblem::NotXml:
        return text(text_id::kProfileFileNotXml);
    case ProfileFileProblem::NotProfileFile:
        return text(text_id::kProfileFileNotProfile);
    case ProfileFileProblem::MissingElement:
        return text(text_id::kProfileFileMissingElement).arg(error.element);
    case ProfileFileProblem::OutOfRange:
        // The five values fill %1 to %5 in this order: element, attribute, value, low and high.
        return text(text_id::kProfileFileOutOfRange)
            .arg(error.element, error.attribute, error.value, QString::number(error.low), QString::number(error.high));
    case ProfileFileProblem::StoreRefused:
        return text(text_id::kProfileFileStoreRefused);
    // Here low and high hold the number of macros over and events over, as ImportRefusal sets
    // them. Each count above zero adds its own line, and the lines are joined with newlines.
    case ProfileFileProblem::MacroTableFull: {
        QStringList parts;
        if (error.low > 0)
            parts << text(text_id::kMacroTooManyMacros).arg(error.low).arg(macro_table::kSlots);
        if (error.high > 0)
            parts << text(text_id::kMacroTooManyEvents)
                         .arg(error.high)
                         .arg(error.high * static_cast<qint64>(macro_table::kEventSize))
                         .arg(macro_table::kMaxEvents);
        return parts.join(QLatin1Char('\n'));
    }
    case ProfileFileProblem::CannotSave:
        return error.value;
    }
    // Reached only when problem holds a value that none of the cases above names.
    return {};
}

// A refused import becomes MacroTableFull when either count is over zero. Otherwise it becomes the
// general StoreRefused.
ProfileFileError ImportRefusal(const ProfileImportResult& result)
{
    ProfileFileError error;
    if (result.macrosOver > 0 || result.eventsOver > 0) {
        error.problem = ProfileFileProblem::MacroTableFull;
        error.low = result.macrosOver;
        error.high = result.eventsOver;
    } else {
        error.problem = ProfileFileProblem::StoreRefused;
    }
    return error;
}

} // namespace kx
