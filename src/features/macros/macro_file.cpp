// Macro files through the XML document.
#include "features/macros/macro_file.h"

#include "platform/decimal_text.h"
#include "protocol/macro_table_codec.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"
#include "xml/xml_document.h"

#include <QFileInfo>

namespace kx {

namespace {

// Element names shared by the writer and reader: a macro holds one macroinfo with the play
// settings and a macroitems list of item elements.
const QString kMacro = QStringLiteral("macro");
const QString kMacroInfo = QStringLiteral("macroinfo");
const QString kMacroItems = QStringLiteral("macroitems");
const QString kItem = QStringLiteral("item");

// Reads an attribute of the element at the cursor as decimal text.
int NumberOf(const XmlDocument& doc, const char* name)
{
    return DecimalTextToInt(doc.GetAttribute(QString::fromLatin1(name)));
}

void SetNumber(XmlDocument& doc, const char* name, int value)
{
    doc.SetAttribute(QString::fromLatin1(name), QString::number(value));
}

// A read holding only the problem; its content stays default.
MacroFileRead Problem(MacroFileProblem problem)
{
    MacroFileRead read;
    read.problem = problem;
    return read;
}

// Reads the macro of a parsed document whose cursor is at the top.
MacroFileRead ReadDocument(XmlDocument& doc)
{
    // A file must have a macro element that can be entered with a macroinfo inside; anything else
    // is NoMacro.
    if (!doc.FindElement(kMacro) || !doc.EnterElement() || !doc.FindElement(kMacroInfo))
        return Problem(MacroFileProblem::NoMacro);
    MacroFileRead read;
    read.content.macro = ReadMacroInfo(doc);
    // A file without macroitems gives a macro with no events rather than a problem.
    if (doc.FindElement(kMacroItems) && doc.EnterElement()) {
        while (doc.FindElement(kItem)) {
            // Checked before each item is added, so exactly kMaxEvents items pass and one more
            // refuses the whole file.
            if (static_cast<int>(read.content.events.size()) >= macro_table::kMaxEvents)
                return Problem(MacroFileProblem::TooManyEvents);
            MacroEventRecord event = ReadMacroItem(doc);
            // The order in the file decides recordIndex; items carry no index of their own.
            event.recordIndex = static_cast<int>(read.content.events.size());
            read.content.events.push_back(event);
        }
        doc.LeaveElement();
    }
    return read;
}

} // namespace

// The attribute names must match ReadMacroInfo; note "delaytime" here against "delay_time" on
// items, a pairing both sides must keep.
void AppendMacroInfo(XmlDocument& doc, const MacroRecord& macro)
{
    doc.AppendElement(kMacroInfo);
    doc.SetAttribute(QStringLiteral("name"), macro.name);
    SetNumber(doc, "times", macro.playTimes);
    SetNumber(doc, "type", macro.delayType);
    SetNumber(doc, "delaytime", macro.delayTime);
}

void AppendMacroItem(XmlDocument& doc, const MacroEventRecord& event)
{
    doc.AppendElement(kItem);
    doc.SetAttribute(QStringLiteral("desc"), event.desc);
    SetNumber(doc, "type", event.type);
    SetNumber(doc, "value", event.value);
    SetNumber(doc, "delay_time", event.delayTime);
}

// Attributes are read from the element the cursor is on, so the caller finds macroinfo first.
MacroRecord ReadMacroInfo(const XmlDocument& doc)
{
    MacroRecord macro;
    macro.name = doc.GetAttribute(QStringLiteral("name"));
    macro.playTimes = NumberOf(doc, "times");
    macro.delayType = NumberOf(doc, "type");
    macro.delayTime = NumberOf(doc, "delaytime");
    macro.linkCount = 0;
    return macro;
}

MacroEventRecord ReadMacroItem(const XmlDocument& doc)
{
    MacroEventRecord event;
    event.desc = doc.GetAttribute(QStringLiteral("desc"));
    event.type = NumberOf(doc, "type");
    event.value = NumberOf(doc, "value");
    event.delayTime = NumberOf(doc, "delay_time");
    return event;
}

namespace {

// The declaration comes first; each EnterElement is paired with a LeaveElement, and items are
// written in vector order, which the reader turns back into recordIndex.
void BuildDocument(XmlDocument& doc, const MacroRecord& macro, const std::vector<MacroEventRecord>& events)
{
    doc.SetText(QString::fromLatin1(kXmlDeclaration));
    doc.AppendElement(kMacro);
    doc.EnterElement();
    AppendMacroInfo(doc, macro);
    doc.AppendElement(kMacroItems);
    doc.EnterElement();
    for (const MacroEventRecord& event : events)
        AppendMacroItem(doc, event);
    doc.LeaveElement();
    doc.LeaveElement();
}

} // namespace

// Builds the same document as WriteMacroFile but returns its text instead of saving it.
QString MacroFileText(const MacroRecord& macro, const std::vector<MacroEventRecord>& events)
{
    XmlDocument doc;
    BuildDocument(doc, macro, events);
    return doc.Text();
}

bool WriteMacroFile(const QString& path, const MacroRecord& macro, const std::vector<MacroEventRecord>& events)
{
    XmlDocument doc;
    BuildDocument(doc, macro, events);
    return doc.SaveFile(path);
}

MacroFileRead ReadMacroFile(const QString& path)
{
    const QFileInfo info(path);
    // Paths that are not readable files are refused before any read.
    if (!info.isFile() || !info.isReadable())
        return Problem(MacroFileProblem::Unreadable);
    // The size is checked from the file info, so an oversized file is never loaded.
    if (info.size() > kMaxMacroFileBytes)
        return Problem(MacroFileProblem::TooLarge);
    XmlDocument doc;
    if (!doc.LoadFile(path))
        return Problem(MacroFileProblem::Unreadable);
    // A file that loads but does not parse is reported as damaged, apart from one that cannot be
    // read.
    if (!doc.Parse())
        return Problem(MacroFileProblem::NotWellFormed);
    return ReadDocument(doc);
}

MacroFileRead ReadMacroBytes(const QByteArray& bytes)
{
    // Byte input keeps the file limit so both routes refuse the same sizes.
    if (bytes.size() > kMaxMacroFileBytes)
        return Problem(MacroFileProblem::TooLarge);
    XmlDocument doc;
    if (!doc.LoadBytes(bytes))
        return Problem(MacroFileProblem::Unreadable);
    if (!doc.Parse())
        return Problem(MacroFileProblem::NotWellFormed);
    return ReadDocument(doc);
}

QString MacroFileProblemMessage(MacroFileProblem problem)
{
    switch (problem) {
    case MacroFileProblem::None:
        return {};
    case MacroFileProblem::Unreadable:
        return GetText(text_id::kMacroFileUnreadable);
    case MacroFileProblem::TooLarge:
        // The limit is shown in whole MiB by integer division: a limit of 2 * 1024 * 1024 bytes
        // shows 2.
        return GetText(text_id::kMacroFileTooLarge).arg(kMaxMacroFileBytes / (1024 * 1024));
    case MacroFileProblem::NotWellFormed:
        return GetText(text_id::kMacroFileDamaged);
    case MacroFileProblem::NoMacro:
        return GetText(text_id::kMacroFileNoMacro);
    case MacroFileProblem::TooManyEvents:
        return GetText(text_id::kMacroFileTooManyEvents).arg(macro_table::kMaxEvents);
    }
    // Reached only for a value outside the listed problems.
    return {};
}

} // namespace kx
