// Reading and checking a profile file.
#include "features/profile_files/profile_file.h"

#include "features/lighting/key_colours.h"
#include "xml/xml_document.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <utility>

namespace kx {

namespace {

// Range bounds for ElementReader::Number, kept as qint64 so that a parsed value beyond int can be
// compared before it is narrowed.
constexpr qint64 kIntMin = std::numeric_limits<int>::min();
constexpr qint64 kIntMax = std::numeric_limits<int>::max();
constexpr qint64 kByteMax = 0xFF;
constexpr qint64 kWordMax = 0xFFFF;

// An advanced key's macro_type must lie in 14 to 19; a value outside refuses the file, and a
// missing one reads as 14.
constexpr int kFirstAdvancedKind = 14;
constexpr int kLastAdvancedKind = 19;

// Reads the attributes of the current element, stopping at the first problem; every later read
// of the same reader does nothing and gives 0 or an empty text.
class ElementReader
{
public:
    // The attribute names are taken once, here, so the reader must be made while its element is
    // current. error is shared with the caller and with every other reader given it, so one
    // failure stops them all.
    ElementReader(const XmlDocument& doc, QString place, ProfileFileError& error)
        : m_doc(doc), m_place(std::move(place)), m_names(doc.AttributeNames()), m_error(error)
    {
    }

    // Gives empty text when the attribute is absent or an earlier read has failed.
    QString Text(const char* name)
    {
        if (!Present(name))
            return {};
        return m_doc.GetAttribute(QLatin1String(name));
    }

    // A missing attribute or one that is not a number counts as 0 (brought into the field's range),
    // as files shared by hand often lack what they do not use; a number outside the range is a
    // damaged file and refused.
    int Number(const char* name, qint64 low, qint64 high)
    {
        // After a failure every call returns 0 and leaves the error alone, so the first problem is
        // the one reported.
        if (m_error)
            return 0;
        // An absent attribute becomes empty text, which fails to parse and so takes the no-number
        // path below.
        const QString text = m_names.contains(QLatin1String(name)) ? m_doc.GetAttribute(QLatin1String(name)) : QString();
        bool ok = false;
        const qint64 value = text.toLongLong(&ok, 10);
        // Digits too many for any field are a number out of range, not "no number".
        static const QRegularExpression kDigits(QStringLiteral("^[+-]?[0-9]+$"));
        // Example: "abc" or a missing value gives 0 brought into [low, high], so macro_id (1 to
        // kIntMax) becomes 1 and macro_type (14 to 19) becomes 14. "99999999999999999999" matches
        // the pattern but overflows toLongLong, so it goes on to be refused.
        if (!ok && !kDigits.match(text).hasMatch())
            return static_cast<int>(std::clamp<qint64>(0, low, high));
        // Example: fn_layer "300" checked against 0 to 255 fails, recording the text 300 with low
        // 0 and high 255.
        if (!ok || value < low || value > high) {
            Fail(ProfileFileProblem::OutOfRange, name, text);
            // Set after Fail, which clears the whole error first.
            m_error.low = low;
            m_error.high = high;
            return 0;
        }
        return static_cast<int>(value);
    }

    // "#" and two to six hexadecimal digits (the colour parser's forms), as a packed colour;
    // anything else is black.
    int Colour(const char* name)
    {
        if (!Present(name))
            return 0;
        const QString text = m_doc.GetAttribute(QLatin1String(name));
        // The length limits count the '#'; the loop then checks that each following character is
        // hexadecimal.
        bool hex = text.size() >= 3 && text.size() <= 7 && text.front() == QLatin1Char('#');
        for (qsizetype i = 1; hex && i < text.size(); ++i)
        {
            const char16_t c = text[i].unicode();
            hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        }
        // A malformed key_rgb never fails the file; it reads as 0 without touching the error.
        return hex ? static_cast<int>(ParseKeyRgb(text)) : 0;
    }

    bool Ok() const { return !m_error; }
    const QString& Place() const { return m_place; }

private:
    // Absent and already-failed are treated alike: the caller gets its empty default.
    bool Present(const char* name) const { return !m_error && m_names.contains(QLatin1String(name)); }

    // Clears the error first so no field of an earlier one survives; element gets this reader's
    // place, such as "item 3 in key_info".
    void Fail(ProfileFileProblem problem, const char* attribute, const QString& value)
    {
        m_error = {};
        m_error.problem = problem;
        m_error.element = m_place;
        m_error.attribute = QLatin1String(attribute);
        m_error.value = value;
    }

    // Held by reference: the reader must not outlive doc or error.
    const XmlDocument& m_doc;
    QString m_place;
    QStringList m_names;
    ProfileFileError& m_error;
};

// Example: ("adv_item", 2, "adv_keys") gives "adv_item 2 in adv_keys".
QString PlaceOf(const QString& element, int number, const char* section)
{
    return QStringLiteral("%1 %2 in %3").arg(element, QString::number(number), QLatin1String(section));
}

// Calls read for each child element named child of the current element, entering and leaving it.
template <class Read> void EachChild(XmlDocument& doc, const char* child, Read read)
{
    // When EnterElement fails, read is never called and there is nothing to leave.
    if (!doc.EnterElement())
        return;
    // The number grows only for elements FindElement finds under this name, from 1, so a message's
    // number matches that element's place among its namesakes.
    int number = 0;
    while (doc.FindElement(QLatin1String(child))) {
        // read returns false to stop the loop; the element is still left below, so the caller's
        // cursor is back where it was.
        if (!read(++number))
            break;
    }
    doc.LeaveElement();
}

// The file's macro_id becomes fileId, which key assignments refer to, not a record id; the profile
// attribute written with each key is not read.
bool ReadAdvancedKeys(XmlDocument& doc, ProfileFileContent& content, ProfileFileError& error)
{
    EachChild(doc, "adv_item", [&](int number) {
        ElementReader r(doc, PlaceOf(QStringLiteral("adv_item"), number, "adv_keys"), error);
        ProfileFileContent::AdvancedKey key;
        key.fileId = r.Number("macro_id", 1, kIntMax);
        key.record.fnLayer = r.Number("fn_layer", 0, kByteMax);
        key.record.macroType = r.Number("macro_type", kFirstAdvancedKind, kLastAdvancedKind);
        key.record.key1Value = r.Number("key1_value", kIntMin, kIntMax);
        key.record.key2Value = r.Number("key2_value", kIntMin, kIntMax);
        key.record.key1Name = r.Text("key1_name");
        key.record.key2Name = r.Text("key2_name");
        key.record.reserved = r.Number("reserved", kIntMin, kIntMax);
        // A bad header stops here, before its dks_items, and the key is not added.
        if (!r.Ok())
            return false;
        // Only the first dks_keys inside adv_item is read; a key with none keeps an empty item
        // list.
        if (doc.EnterElement()) {
            if (doc.FindElement(QStringLiteral("dks_keys"))) {
                EachChild(doc, "dks_item", [&](int itemNumber) {
                    // The place names both levels, such as "dks_item 1 in dks_keys of adv_item 2
                    // in adv_keys".
                    ElementReader ir(doc, PlaceOf(QStringLiteral("dks_item"), itemNumber, "dks_keys") +
                                              QStringLiteral(" of ") + r.Place(),
                                     error);
                    KeyItemRecord item;
                    item.triggerState1 = ir.Number("state", kIntMin, kIntMax);
                    item.keyValue = ir.Number("key_value", 0, kWordMax);
                    item.keyName = ir.Text("key_name");
                    // Pushed even when its read failed; the shared error then ends the section and
                    // the whole read fails.
                    key.items.push_back(std::move(item));
                    return ir.Ok();
                });
            }
            doc.LeaveElement();
        }
        content.advancedKeys.push_back(std::move(key));
        // Tests the shared error, so a failed dks_item stops the outer loop too.
        return !error;
    });
    return !error;
}

bool ReadMacros(XmlDocument& doc, ProfileFileContent& content, ProfileFileError& error)
{
    EachChild(doc, "macro_item", [&](int number) {
        ElementReader r(doc, PlaceOf(QStringLiteral("macro_item"), number, "macro_info"), error);
        ProfileFileContent::Macro macro;
        macro.fileId = r.Number("macro_id", 1, kIntMax);
        macro.record.name = r.Text("name");
        macro.record.playTimes = r.Number("times", 0, kWordMax);
        macro.record.delayType = r.Number("type", 0, kByteMax);
        macro.record.delayTime = r.Number("delaytime", 0, kIntMax);
        if (!r.Ok())
            return false;
        if (doc.EnterElement()) {
            if (doc.FindElement(QStringLiteral("record_item"))) {
                EachChild(doc, "item", [&](int eventNumber) {
                    ElementReader er(doc, PlaceOf(QStringLiteral("item"), eventNumber, "record_item") +
                                              QStringLiteral(" of ") + r.Place(),
                                     error);
                    MacroEventRecord event;
                    // Events are numbered from 0 in file order; the file holds no index of its
                    // own.
                    event.recordIndex = eventNumber - 1;
                    event.desc = er.Text("desc");
                    event.type = er.Number("type", 0, kByteMax);
                    event.value = er.Number("value", 0, kWordMax);
                    event.delayTime = er.Number("delay_time", 0, kIntMax);
                    macro.events.push_back(std::move(event));
                    return er.Ok();
                });
            }
            doc.LeaveElement();
        }
        content.macros.push_back(std::move(macro));
        return !error;
    });
    return !error;
}

// layout_desc is not read; the key code comes from key_code alone.
bool ReadKeys(XmlDocument& doc, ProfileFileContent& content, ProfileFileError& error)
{
    EachChild(doc, "item", [&](int number) {
        ElementReader r(doc, PlaceOf(QStringLiteral("item"), number, "key_info"), error);
        KeyAssignmentRecord key;
        key.fnLayer = r.Number("fn_layer", 0, kByteMax);
        key.keyCode = r.Number("key_code", 0, kWordMax);
        key.macroType = r.Number("macro_type", 0, kByteMax);
        key.macroValue = r.Number("macro_value", kIntMin, kIntMax);
        key.macroValue2 = r.Number("macro_value2", kIntMin, kIntMax);
        key.macroValue3 = r.Number("macro_value3", kIntMin, kIntMax);
        key.macroDesc = r.Text("macro_desc");
        // Pushed before the check; on failure the returned false stops EachChild, and the read as
        // a whole fails.
        content.keys.push_back(std::move(key));
        return r.Ok();
    });
    return !error;
}

bool ReadPerformance(XmlDocument& doc, ProfileFileContent& content, ProfileFileError& error)
{
    EachChild(doc, "item", [&](int number) {
        ElementReader r(doc, PlaceOf(QStringLiteral("item"), number, "perf_info"), error);
        KeyPerfRecord row;
        row.keyCode = r.Number("key_code", 0, kWordMax);
        row.switchType = r.Number("switch_type", 0, kByteMax);
        row.keyMode = r.Number("key_mode", 0, kByteMax);
        row.keyActuation = r.Number("key_actuation", 0, kWordMax);
        row.rtPress = r.Number("rt_press", 0, kWordMax);
        row.rtRelease = r.Number("rt_release", 0, kWordMax);
        row.deadzoneState = r.Number("deadzone_state", 0, kByteMax);
        row.pressDeadzone = r.Number("press_deadzone", 0, kWordMax);
        row.releaseDeadzone = r.Number("release_deadzone", 0, kWordMax);
        content.performance.push_back(row);
        return r.Ok();
    });
    return !error;
}

bool ReadLighting(XmlDocument& doc, ProfileFileContent& content, ProfileFileError& error)
{
    EachChild(doc, "item", [&](int number) {
        ElementReader r(doc, PlaceOf(QStringLiteral("item"), number, "light_mode"), error);
        LightRecord light;
        light.mode = r.Number("mode", 0, kByteMax);
        light.brightness = r.Number("brightness", 0, kByteMax);
        light.speed = r.Number("speed", 0, kByteMax);
        light.direction = r.Number("direction", 0, kByteMax);
        light.colorful = r.Number("colorful", 0, kByteMax);
        light.colorindex = r.Number("colorindex", 0, kByteMax);
        // color_value is limited to 24 bits and status to 0 or 1.
        light.colorValue = r.Number("color_value", 0, 0xFFFFFF);
        light.status = r.Number("status", 0, 1);
        content.lights.push_back(std::move(light));
        return r.Ok();
    });
    return !error;
}

bool ReadColours(XmlDocument& doc, ProfileFileContent& content, ProfileFileError& error)
{
    EachChild(doc, "item", [&](int number) {
        ElementReader r(doc, PlaceOf(QStringLiteral("item"), number, "key_light"), error);
        UserLightColourRecord colour;
        colour.keyCode = r.Number("key_code", 0, kWordMax);
        // Colour never fails, so only key_code can refuse an item here.
        colour.keyRgb = r.Colour("key_rgb");
        content.colours.push_back(colour);
        return r.Ok();
    });
    return !error;
}

// Returns false so callers can fail in one statement; element defaults to empty.
bool Fail(ProfileFileError* error, ProfileFileProblem problem, const QString& element = {})
{
    if (error != nullptr) {
        *error = {};
        error->problem = problem;
        error->element = element;
    }
    return false;
}

} // namespace

bool ReadProfileFile(const QString& path, ProfileFileContent& content, ProfileFileError* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, ProfileFileProblem::Unreadable);
    // The size is checked before reading, and again by what was read: the file may grow meanwhile.
    if (file.size() > kMaxProfileFileBytes)
        return Fail(error, ProfileFileProblem::TooLarge);
    // At most one byte more than the limit is read, so a file that grew past the limit since the
    // size check is still refused as too large by ReadProfileBytes.
    const QByteArray bytes = file.read(kMaxProfileFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return Fail(error, ProfileFileProblem::Unreadable);
    // Content and error are filled by ReadProfileBytes; the name fallback below runs only on
    // success.
    if (!ReadProfileBytes(bytes, content, error))
        return false;
    // A file that names no profile gives it the file's own name.
    if (content.name.trimmed().isEmpty())
        content.name = QFileInfo(path).completeBaseName();
    return true;
}

// Content is cleared first, so nothing from before mixes in; on failure it may still hold the
// sections read up to the bad element.
bool ReadProfileBytes(const QByteArray& bytes, ProfileFileContent& content, ProfileFileError* error)
{
    content = {};
    if (bytes.size() > kMaxProfileFileBytes)
        return Fail(error, ProfileFileProblem::TooLarge);
    XmlDocument doc;
    // Loading and parsing problems are not told apart; both give NotXml.
    if (!doc.LoadBytes(bytes) || !doc.Parse())
        return Fail(error, ProfileFileProblem::NotXml);
    if (!doc.FindElement(QStringLiteral("profile")) || !doc.EnterElement())
        return Fail(error, ProfileFileProblem::NotProfileFile);
    if (!doc.FindElement(QStringLiteral("info")))
        return Fail(error, ProfileFileProblem::MissingElement, QStringLiteral("info"));

    // A local error lets every ElementReader write somewhere even when the caller passed null.
    ProfileFileError found;
    {
        ElementReader r(doc, QStringLiteral("info"), found);
        content.name = r.Text("name");
    }
    // An error object tests true once a problem is set.
    if (found) {
        if (error != nullptr)
            *error = found;
        return false;
    }

    // The sections in the order they are written; any may be left out (a file of key
    // assignments alone is a key map). Each is looked for from the start of "info", so their
    // order does not matter when reading.
    using ReadSection = bool (*)(XmlDocument&, ProfileFileContent&, ProfileFileError&);
    static constexpr std::pair<const char*, ReadSection> kSections[] = {
        {"adv_keys", ReadAdvancedKeys}, {"macro_info", ReadMacros},     {"key_info", ReadKeys},
        {"perf_info", ReadPerformance}, {"light_mode", ReadLighting},   {"key_light", ReadColours},
    };
    // Each section is found by walking profile and then info again from the start; these steps
    // succeeded above, so their results are not checked.
    for (const auto& [name, read] : kSections) {
        doc.Rewind();
        doc.FindElement(QStringLiteral("profile"));
        doc.EnterElement();
        doc.FindElement(QStringLiteral("info"));
        doc.EnterElement();
        // A missing section is skipped, leaving that part of content empty.
        if (!doc.FindElement(QLatin1String(name)))
            continue;
        if (!read(doc, content, found)) {
            if (error != nullptr)
                *error = found;
            return false;
        }
    }
    // On success the caller's error is cleared, so no earlier problem remains in it.
    if (error != nullptr)
        *error = {};
    return true;
}

} // namespace kx
