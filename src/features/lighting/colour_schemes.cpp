// The preset colour schemes file.
#include "features/lighting/colour_schemes.h"

#include "xml/xml_document.h"

namespace kx {

namespace {

constexpr char16_t kRoot[] = u"preconfig_prpfile";
constexpr char16_t kSchemePrefix[] = u"key_light";
constexpr char16_t kItem[] = u"item";
constexpr char16_t kKeyCode[] = u"key_code";
constexpr char16_t kKeyRgb[] = u"key_rgb";

// Enters the current scheme element and collects every "item" child whose trimmed key_code is a
// positive decimal integer. Items with a bad or non-positive code are skipped. A malformed key_rgb
// still yields an item, with colour 0. An element without children gives an empty list.
std::vector<KeyColour> ReadItems(XmlDocument& document)
{
    std::vector<KeyColour> colours;
    if (!document.EnterElement())
        return colours;
    while (document.FindElement(QString::fromUtf16(kItem))) {
        bool ok = false;
        const int code = document.GetAttribute(QString::fromUtf16(kKeyCode)).trimmed().toInt(&ok);
        if (ok && code > 0)
            colours.push_back({code, ParseKeyRgb(document.GetAttribute(QString::fromUtf16(kKeyRgb)).trimmed())});
    }
    // Steps back out to the scheme element's level, so the caller's next search runs among the
    // root's children.
    document.LeaveElement();
    return colours;
}

} // namespace

// State is cleared before reading, so a failed load leaves nothing loaded, not the previous file's
// schemes.
bool ColourSchemes::Load(const QString& path)
{
    XmlDocument document;
    m_loaded = false;
    m_schemes = {};
    if (!document.LoadFile(path))
        return false;
    return LoadText(document.Text());
}

bool ColourSchemes::LoadText(const QString& text)
{
    m_loaded = false;
    m_schemes = {};
    XmlDocument document;
    if (!document.SetText(text) || !document.FindElement(QString::fromUtf16(kRoot)) || !document.EnterElement())
        return false;
    for (int n = 1; n <= kColourSchemeCount; ++n) {
        // The cursor is reset and the root re-entered for each number, so every scheme search
        // starts again from the root. Schemes are found whatever order they appear in.
        document.Rewind();
        document.FindElement(QString::fromUtf16(kRoot));
        document.EnterElement();
        if (document.FindElement(QString::fromUtf16(kSchemePrefix) + QString::number(n)))
            m_schemes[n - 1] = ReadItems(document);
    }
    // Loaded even when some scheme elements are absent; those stay empty optionals.
    m_loaded = true;
    return true;
}

// Gives none when not loaded, when the number is outside 1 .. 6, or when that element was absent.
// A present element with no usable items gives an empty list instead.
std::optional<std::vector<KeyColour>> ColourSchemes::Scheme(int number) const
{
    if (!m_loaded || number < 1 || number > kColourSchemeCount)
        return std::nullopt;
    return m_schemes[number - 1];
}

} // namespace kx
