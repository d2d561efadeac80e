// Reading "config.xml".
#include "texts/app_config.h"

#include "platform/decimal_text.h"
#include "platform/program_folders.h"
#include "xml/xml_document.h"

namespace kx {

namespace {

// The && chain stops at the first failing step, so a missing file is never parsed; on success the
// cursor is inside "config".
bool OpenConfigElement(XmlDocument& doc, const QString& configPath)
{
    return doc.LoadFile(configPath) && doc.Parse() && doc.FindElement(QStringLiteral("config")) &&
           doc.EnterElement();
}

// The cursor is left on "software" itself, not inside it, so callers can read its attributes or
// enter it to reach its children.
bool OpenSoftwareElement(XmlDocument& doc, const QString& configPath)
{
    return OpenConfigElement(doc, configPath) && doc.FindElement(QStringLiteral("software"));
}

// The "url" of a child of "software". The cursor only moves forward, so each child is looked
// up in a fresh read of the (small) file and their order in it does not matter.
QString SoftwareChildAttribute(const QString& configPath, const QString& name, const QString& attribute)
{
    XmlDocument doc;
    // A missing file, "software" element or child all give an empty string.
    if (!OpenSoftwareElement(doc, configPath) || !doc.EnterElement() || !doc.FindElement(name))
        return {};
    return doc.GetAttribute(attribute);
}

QString SoftwareChildUrl(const QString& configPath, const QString& name)
{
    return SoftwareChildAttribute(configPath, name, QStringLiteral("url"));
}

} // namespace

QString ConfigFilePath()
{
    return ProgramFolder() + QStringLiteral("/config.xml");
}

bool ReadStartupConfig(const QString& configPath, StartupConfig& out)
{
    // out is reset first, so fields the file lacks keep their defaults rather than values from an
    // earlier call.
    out = StartupConfig();
    XmlDocument doc;
    if (!OpenConfigElement(doc, configPath))
        return false;
    if (doc.FindElement(QStringLiteral("language.info"))) {
        out.defaultLanguage = DecimalTextToInt(doc.GetAttribute(QStringLiteral("default_lan")));
        if (doc.EnterElement()) {
            // Each "lan" child is appended in file order, and repeated values are kept.
            while (doc.FindElement(QStringLiteral("lan")))
                out.languages.append(DecimalTextToInt(doc.GetAttribute(QStringLiteral("value"))));
            // Leaving returns the cursor to the children of "config", where "software" is searched
            // for next.
            doc.LeaveElement();
        }
    }
    if (doc.FindElement(QStringLiteral("software")))
        out.productName = doc.GetAttribute(QStringLiteral("name"));
    return true;
}

bool ReadWindowConfig(const QString& configPath, WindowConfig& out)
{
    out = WindowConfig();
    XmlDocument doc;
    if (!OpenSoftwareElement(doc, configPath))
        return false;
    out.version = doc.GetAttribute(QStringLiteral("version"));
    // Each of these four calls reads and parses the file again, and a child that is absent leaves
    // its field empty while the result stays true.
    out.websiteUrl = SoftwareChildUrl(configPath, QStringLiteral("website"));
    out.storeUrl = SoftwareChildUrl(configPath, QStringLiteral("store"));
    out.upgradeUrl = SoftwareChildUrl(configPath, QStringLiteral("upgrade"));
    out.updateKey = SoftwareChildAttribute(configPath, QStringLiteral("signing"), QStringLiteral("key"));
    return true;
}

} // namespace kx
