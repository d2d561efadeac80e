// The messages of profile files.
#include "features/profile_files/profile_file.h"

#include "texts/text_ids.h"

namespace kx {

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
        return text(text_id::kProfileFileTooLarge).arg(kMaxProfileFileBytes / (1024 * 1024));
    case ProfileFileProblem::NotXml:
        return text(text_id::kProfileFileNotXml);
    case ProfileFileProblem::NotProfileFile:
        return text(text_id::kProfileFileNotProfile);
    case ProfileFileProblem::MissingElement:
        return text(text_id::kProfileFileMissingElement).arg(error.element);
    case ProfileFileProblem::MissingAttribute:
        return text(text_id::kProfileFileMissingAttribute).arg(error.element, error.attribute);
    case ProfileFileProblem::NotANumber:
        return text(text_id::kProfileFileNotANumber).arg(error.element, error.attribute, error.value);
    case ProfileFileProblem::OutOfRange:
        return text(text_id::kProfileFileOutOfRange)
            .arg(error.element, error.attribute, error.value, QString::number(error.low), QString::number(error.high));
    case ProfileFileProblem::NotAColour:
        return text(text_id::kProfileFileNotAColour).arg(error.element, error.attribute, error.value);
    case ProfileFileProblem::UnknownMacro:
        return text(text_id::kProfileFileUnknownMacro).arg(error.element, error.value);
    case ProfileFileProblem::UnknownAdvancedKey:
        return text(text_id::kProfileFileUnknownAdvancedKey).arg(error.element, error.value);
    case ProfileFileProblem::StoreRefused:
        return text(text_id::kProfileFileStoreRefused);
    case ProfileFileProblem::CannotSave:
        return error.value;
    }
    return {};
}

} // namespace kx
