// Macro files: one macro as XML ("macro" with its "macroinfo" and the "macroitems" list), written
// and read through XmlDocument. The element writers and readers are separate so that other
// files carrying macros can use them.
#pragma once

#include "store/records.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace kx {

class XmlDocument;

// A macro file larger than this is not read.
inline constexpr qint64 kMaxMacroFileBytes = 4 * 1024 * 1024;
// The declaration every file the program writes begins with.
inline constexpr const char* kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

struct MacroFileContent
{
    MacroRecord macro; // linkCount 0, macroId 0
    std::vector<MacroEventRecord> events; // recordIndex 0, 1, 2, ...
};

enum class MacroFileProblem
{
    None,
    Unreadable,
    TooLarge,
    NotWellFormed,
    NoMacro,
    TooManyEvents,
};

struct MacroFileRead
{
    MacroFileContent content;
    MacroFileProblem problem = MacroFileProblem::None;
    bool Ok() const { return problem == MacroFileProblem::None; }
};

// --- Elements (the document's cursor decides where they go) ---
// Appends "macroinfo" with name, times, type and delaytime.
void AppendMacroInfo(XmlDocument& doc, const MacroRecord& macro);
// Appends one "item" with desc, type, value and delay_time.
void AppendMacroItem(XmlDocument& doc, const MacroEventRecord& event);
// The macro of a "macroinfo" element that is current (numbers that are missing read 0).
MacroRecord ReadMacroInfo(const XmlDocument& doc);
// The event of an "item" element that is current.
MacroEventRecord ReadMacroItem(const XmlDocument& doc);

// --- Whole files ---
// The document of one macro, as saved.
QString MacroFileText(const MacroRecord& macro, const std::vector<MacroEventRecord>& events);
bool WriteMacroFile(const QString& path, const MacroRecord& macro, const std::vector<MacroEventRecord>& events);
// Reads a macro file; a file that is damaged or holds more events than the keyboard's table
// gives a problem and no content.
MacroFileRead ReadMacroFile(const QString& path);
MacroFileRead ReadMacroBytes(const QByteArray& bytes);

// The message for a problem (language texts).
QString MacroFileProblemMessage(MacroFileProblem problem);

} // namespace kx
