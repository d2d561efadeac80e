// The parser: one pass over the document text that builds the element index.
#include "xml/xml_attributes.h"
#include "xml/xml_index.h"

#include <string_view>
#include <unordered_map>

namespace kx {
namespace {

std::u16string_view Key(QStringView name)
{
    // The key is a view over the name's characters in the document text. It stays valid because
    // that text is not changed while the parser runs.
    return {name.utf16(), std::size_t(name.size())};
}

class XmlParser
{
public:
    XmlParser(QStringView text, XmlIndex& index, XmlResultLog& log) : m_text(text), m_index(index), m_log(log)
    {
    }

    bool Run();

private:
    qsizetype ParseStartTag(qsizetype s);
    qsizetype ParseEndTag(qsizetype s);
    qsizetype ParseExclamation(qsizetype s);
    qsizetype ParseDoctype(qsizetype s);
    void CloseOpen(int id, qsizetype end, qsizetype endTagStart);
    void MarkUnended(int id);
    void PopOpen(int id);
    void LinkTree();
    void Error(const char* event, qsizetype at);
    bool StartsWith(qsizetype at, QStringView what, Qt::CaseSensitivity cs = Qt::CaseSensitive) const
    {
        return m_text.mid(at).startsWith(what, cs);
    }

    QStringView m_text;
    XmlIndex& m_index;
    XmlResultLog& m_log;
    // Open elements, innermost last, and for each name the open elements that carry it, so an
    // end tag finds its element without walking the whole stack.
    std::vector<int> m_open;
    // A name that several open elements share is held as a chain. The map holds the innermost one,
    // and m_openBelow links each element to the next one further out.
    std::unordered_map<std::u16string_view, int> m_openByName; // name -> innermost open element
    // m_openBelow, m_enclosing and m_ended are indexed by element id, in step with m_index. Each
    // start tag pushes one entry onto each of them.
    std::vector<int> m_openBelow; // per element: the next open element further out with its name
    // The element that was innermost open when each element started, and whether each one was
    // properly ended; the tree is linked from these once the scan is done.
    std::vector<int> m_enclosing;
    // Entry 0 is marked ended, so elements that start outside any open element attach to the
    // document.
    std::vector<char> m_ended;
};

void XmlParser::Error(const char* event, qsizetype at)
{
    if (m_log.IsFull()) {
        // Once the log is full, the record is only counted, and no message is built.
        m_log.Add({}); // only counted
        return;
    }
    m_log.Add(QString::fromLatin1(event), QStringLiteral("at %1").arg(at));
}

bool XmlParser::Run()
{
    m_index.clear();
    m_index.push_back(XmlElement{});
    // Entry 0 spans the whole text and is the parent that top-level elements link to.
    m_index[0].length = m_text.size();
    m_enclosing.assign(1, 0);
    m_openBelow.assign(1, 0);
    m_ended.assign(1, 1);

    const qsizetype n = m_text.size();
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype s = m_text.indexOf(u'<', pos);
        if (s < 0)
            break;
        if (s + 1 >= n) {
            // A "<" as the very last character cannot begin any markup, and the scan stops there.
            Error("first_tag_syntax", s);
            break;
        }
        const QChar c = m_text[s + 1];
        if (c == u'!') {
            pos = ParseExclamation(s);
        } else if (c == u'?') {
            // A processing instruction or declaration is skipped up to "?>". If none follows, the
            // scan ends.
            const qsizetype e = m_text.indexOf(u"?>", s + 2);
            if (e < 0) {
                Error("unterminated_tag_syntax", s);
                break;
            }
            pos = e + 2;
        } else if (c == u'/') {
            pos = ParseEndTag(s);
        } else if (IsNameStartChar(c)) {
            pos = ParseStartTag(s);
        } else {
            Error("first_tag_syntax", s);
            // A "<" not followed by a name start character, such as "< a", is skipped one
            // character at a time and is not indexed.
            pos = s + 1;
        }
    }
    // Whatever is still open at the end was never ended; no end tag will look for it any more.
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) {
        Error("unended_start_tag", m_index[*it].start);
        m_index[0].illFormed = true;
    }
    m_open.clear();
    LinkTree();

    const XmlElement& document = m_index[0];
    if (document.firstChild == 0)
        m_log.Add(QStringLiteral("no_root_element"));
    else if (m_index[document.firstChild].next != 0)
        m_log.Add(QStringLiteral("root_has_sibling"),
                  QStringLiteral("at %1").arg(m_index[m_index[document.firstChild].next].start));
    m_log.Add(QStringLiteral("parsed"), QStringLiteral("%1 elements").arg(m_index.size() - 1));
    // Both a missing root and a second top-level element make the result false. So does any error
    // that set the ill-formed mark.
    return document.firstChild != 0 && m_index[document.firstChild].next == 0 && !document.illFormed;
}

qsizetype XmlParser::ParseStartTag(qsizetype s)
{
    const XmlTagEnd tag = FindTagEnd(m_text, s);
    if (!tag.terminated) {
        Error("unterminated_tag_syntax", s);
        // An unterminated start tag is not indexed. The scan resumes where the tag scan stopped,
        // at the next "<" or at the end of the text.
        return tag.end;
    }
    XmlElement element;
    element.start = s;
    element.startLength = tag.end - s;
    element.length = element.startLength;
    // The character before ">" tells the two forms apart. For "<a/>", tag.end is 4 and position 2
    // holds "/".
    element.emptyElementTag = m_text[tag.end - 2] == u'/';
    const int id = int(m_index.size());
    m_index.push_back(element);
    m_enclosing.push_back(m_open.empty() ? 0 : m_open.back());
    m_ended.push_back(element.emptyElementTag ? 1 : 0);
    m_openBelow.push_back(0);
    if (!element.emptyElementTag) {
        m_open.push_back(id);
        const auto [it, added] = m_openByName.try_emplace(Key(ElementName(m_text, m_index, id)), id);
        // The name is already open further out. For "<a><b><a>", the inner a records the outer a
        // below it and becomes the one the map returns.
        if (!added) {
            m_openBelow[id] = it->second;
            it->second = id;
        }
    }
    return tag.end;
}

qsizetype XmlParser::ParseEndTag(qsizetype s)
{
    // The name is read from right after "</". "</>" or "</ x>" have no name and are skipped one
    // character at a time.
    const QStringView name = m_text.mid(s + 2, NameLength(m_text.mid(s + 2)));
    if (name.isEmpty()) {
        Error("first_tag_syntax", s);
        return s + 1;
    }
    const XmlTagEnd tag = FindTagEnd(m_text, s);
    if (!tag.terminated) {
        Error("unterminated_tag_syntax", s);
        return tag.end;
    }
    int target = 0;
    // In the common case, the innermost open element carries the name, and no hash lookup is
    // needed.
    if (!m_open.empty() && ElementName(m_text, m_index, m_open.back()) == name) {
        target = m_open.back();
    } else {
        const auto it = m_openByName.find(Key(name));
        if (it != m_openByName.end())
            target = it->second;
    }
    if (target == 0) {
        // An end tag that matches no open element changes no element's extent, but the document is
        // marked ill-formed.
        Error("lone_end_tag", s);
        m_index[0].illFormed = true;
        return tag.end;
    }
    // Elements opened inside the target and never ended are closed off as unended. For
    // "<a><b></a>", b is marked unended and then a is closed.
    while (m_open.back() != target)
        MarkUnended(m_open.back());
    CloseOpen(target, tag.end, s);
    return tag.end;
}

void XmlParser::CloseOpen(int id, qsizetype end, qsizetype endTagStart)
{
    XmlElement& element = m_index[id];
    // The length runs from the element's "<" to the end of its end tag.
    element.length = end - element.start;
    element.endLength = end - endTagStart;
    m_ended[id] = 1;
    PopOpen(id);
}

void XmlParser::MarkUnended(int id)
{
    // The element keeps no content: what followed its start tag belongs to its parent.
    Error("unended_start_tag", m_index[id].start);
    // Such an element keeps endLength 0, and its length stays that of its start tag.
    m_index[0].illFormed = true;
    PopOpen(id);
}

void XmlParser::PopOpen(int id)
{
    // The caller guarantees id is the innermost open element. The map entry always exists because
    // the element was registered when it was pushed.
    m_open.pop_back();
    const auto it = m_openByName.find(Key(ElementName(m_text, m_index, id)));
    if (m_openBelow[id] != 0)
        it->second = m_openBelow[id];
    else
        m_openByName.erase(it);
}

qsizetype XmlParser::ParseExclamation(qsizetype s)
{
    const qsizetype n = m_text.size();
    // An unterminated comment or CDATA section consumes the rest of the text, so nothing after it
    // is indexed.
    if (StartsWith(s, u"<!--")) {
        const qsizetype e = m_text.indexOf(u"-->", s + 4);
        if (e < 0) {
            Error("exclamation_tag_syntax", s);
            return n;
        }
        return e + 3;
    }
    if (StartsWith(s, u"<![CDATA[")) {
        const qsizetype e = m_text.indexOf(u"]]>", s + 9);
        if (e < 0) {
            Error("cdata_section_syntax", s);
            return n;
        }
        return e + 3;
    }
    if (StartsWith(s, u"<![")) {
        Error("cdata_section_syntax", s);
        // Any other "<![" form is an error and is skipped to the end of its tag.
        return FindTagEnd(m_text, s).end;
    }
    if (StartsWith(s, u"<!DOCTYPE", Qt::CaseInsensitive))
        return ParseDoctype(s);
    Error("exclamation_tag_syntax", s);
    return FindTagEnd(m_text, s).end;
}

qsizetype XmlParser::ParseDoctype(qsizetype s)
{
    const qsizetype n = m_text.size();
    int depth = 0; // inside the "[...]" internal subset
    // Scanning starts past the nine characters of "<!DOCTYPE".
    qsizetype i = s + 9;
    while (i < n) {
        const QChar c = m_text[i];
        // Quoted literals are skipped whole, so a ">" or "[" inside them does not count. An
        // unmatched quote ends the scan with an error.
        if (c == u'"' || c == u'\'') {
            const qsizetype e = m_text.indexOf(c, i + 1);
            if (e < 0)
                break;
            i = e + 1;
            continue;
        }
        // Comments are recognised only inside the internal subset, where they may contain ">".
        if (depth > 0 && StartsWith(i, u"<!--")) {
            const qsizetype e = m_text.indexOf(u"-->", i + 4);
            if (e < 0)
                break;
            i = e + 3;
            continue;
        }
        if (c == u'[') {
            ++depth;
        } else if (c == u']' && depth > 0) {
            --depth;
        } else if (depth == 0 && c == u'>') {
            return i + 1;
        } else if (depth == 0 && c == u'<') {
            Error("doctype_tag_syntax", s);
            return i;
        }
        ++i;
    }
    Error("doctype_tag_syntax", s);
    return n;
}

void XmlParser::LinkTree()
{
    // An element hangs under the innermost enclosing element that was properly ended; an
    // unended one hands everything that followed it up to its own parent. Elements come in
    // document order, so each parent is settled before its children.
    std::vector<int> parentOf(m_index.size(), 0);
    for (int id = 1; id < int(m_index.size()); ++id) {
        const int enclosing = m_enclosing[id];
        // An unended enclosing element hands its place to its own parent. In "<a><b><c/></a>", b
        // is unended, so c becomes a child of a.
        const int parent = m_ended[enclosing] ? enclosing : parentOf[enclosing];
        parentOf[id] = parent;
        XmlElement& element = m_index[id];
        XmlElement& parentEntry = m_index[parent];
        element.parent = parent;
        // Children are appended in id order, which is document order, so sibling links come out in
        // document order.
        if (parentEntry.lastChild != 0) {
            m_index[parentEntry.lastChild].next = id;
            element.previous = parentEntry.lastChild;
        } else {
            parentEntry.firstChild = id;
        }
        parentEntry.lastChild = id;
    }
}

} // namespace

bool ParseXmlIndex(QStringView text, XmlIndex& index, XmlResultLog& log)
{
    return XmlParser(text, index, log).Run();
}

QStringView ElementName(QStringView text, const XmlIndex& index, int id)
{
    const XmlElement& element = index[id];
    // The document entry has no tag, and a tag shorter than "<x" cannot hold a name. Both give an
    // empty name.
    if (id == 0 || element.startLength < 2)
        return {};
    const QStringView tag = text.mid(element.start, element.startLength);
    return tag.mid(1, NameLength(tag.mid(1)));
}

XmlTagEnd FindTagEnd(QStringView text, qsizetype start)
{
    const qsizetype n = text.size();
    bool afterEquals = false;
    for (qsizetype i = start + 1; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'>')
            return {true, i + 1};
        if (c == u'<')
            return {false, i};
        if (c == u'=') {
            afterEquals = true;
            continue;
        }
        // White space between "=" and the opening quote keeps the scan ready for a quoted value.
        if (afterEquals && IsXmlSpace(c))
            continue;
        if (afterEquals && (c == u'"' || c == u'\'')) {
            // A quoted value is skipped whole, so "<" and ">" inside it do not end the tag. In `<a
            // b="x>y">`, the tag ends after the last ">". A quote that does not follow "=" is an
            // ordinary character.
            const qsizetype e = text.indexOf(c, i + 1);
            if (e < 0)
                return {false, n};
            i = e;
        }
        afterEquals = false;
    }
    return {false, n};
}

} // namespace kx
