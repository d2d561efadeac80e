// Writing a profile file.
#include "features/profile_files/profile_file.h"

#include "keyboard/key_name.h"
#include "features/profile_files/profile_file_stores.h"
#include "xml/xml_document.h"

#include <QFileInfo>
#include <QSaveFile>

namespace kx {

namespace {

// WriteLighting drops light rows of this mode, so they never reach the file.
constexpr int kNoLightMode = 255; // a light row of this mode is not a mode the user can pick

// Appends an element after the current one (or as the first child) with its attributes in order.
void Append(XmlDocument& doc, const char* name, std::initializer_list<std::pair<const char*, QString>> attributes)
{
    doc.AppendElement(QLatin1String(name));
    for (const auto& [attribute, value] : attributes)
        doc.SetAttribute(QLatin1String(attribute), value);
}

// Decimal text for every numeric attribute; the reader parses these back with toLongLong in base
// 10.
QString Num(int value)
{
    return QString::number(value);
}

// Byte 0 is written first: packed 0x00332211 gives "#112233", since 0x11 is the low byte, 0x22 the
// next and 0x33 the third. Bits above 24 are not written, and toUpper makes the digits A to F
// upper case.
QString RgbText(int packed)
{
    return QStringLiteral("#%1%2%3")
        .arg(packed & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((packed >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((packed >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Leaves out the adv_keys element entirely when ListAdvancedKeys reports 0; the reader treats a
// missing section as empty.
void WriteAdvancedKeys(XmlDocument& doc, ProfileFileStores store, int profile)
{
    std::vector<AdvancedKeyRecord> keys;
    if (store.advancedKeys.ListAdvancedKeys(profile, keys) == 0)
        return;
    Append(doc, "adv_keys", {});
    // Entering the new element makes the next Append add its first child. Every EnterElement here
    // is matched by a LeaveElement, so the cursor ends back beside adv_keys.
    doc.EnterElement();
    for (const AdvancedKeyRecord& key : keys) {
        Append(doc, "adv_item",
               {{"macro_id", Num(key.macroId)},
                {"profile", Num(key.profile)},
                {"fn_layer", Num(key.fnLayer)},
                {"macro_type", Num(key.macroType)},
                {"key1_value", Num(key.key1Value)},
                {"key2_value", Num(key.key2Value)},
                {"key1_name", key.key1Name},
                {"key2_name", key.key2Name},
                {"reserved", Num(key.reserved)}});
        // A key with no items is written as an empty adv_item, and the loop moves on without
        // entering it.
        std::vector<KeyItemRecord> items;
        if (store.advancedKeys.ListKeyItems(key.macroId, items) == 0)
            continue;
        // Only now does adv_item get children: one dks_keys holding every item of this key.
        doc.EnterElement();
        Append(doc, "dks_keys", {});
        doc.EnterElement();
        for (const KeyItemRecord& item : items) {
            Append(doc, "dks_item",
                   {{"keyitem_id", Num(item.keyitemId)},
                    {"macro_id", Num(item.macroId)},
                    {"state", Num(item.triggerState1)},
                    {"key_value", Num(item.keyValue)},
                    {"key_name", item.keyName}});
        }
        // Two leaves, out of dks_keys and then out of adv_item, so the next adv_item becomes a
        // sibling rather than a child.
        doc.LeaveElement();
        doc.LeaveElement();
    }
    doc.LeaveElement();
}

// Takes no profile, so every macro in the store is written. macro_info is written even when there
// are none, and each macro carries its events under one record_item.
void WriteMacros(XmlDocument& doc, ProfileFileStores store)
{
    Append(doc, "macro_info", {});
    doc.EnterElement();
    std::vector<MacroRecord> macros;
    store.macros.ListMacros(macros);
    for (const MacroRecord& macro : macros) {
        Append(doc, "macro_item",
               {{"macro_id", Num(macro.macroId)},
                {"name", macro.name},
                {"times", Num(macro.playTimes)},
                {"type", Num(macro.delayType)},
                {"delaytime", Num(macro.delayTime)}});
        std::vector<MacroEventRecord> events;
        if (store.macros.ListMacroEvents(macro.macroId, events) == 0)
            continue;
        doc.EnterElement();
        Append(doc, "record_item", {});
        doc.EnterElement();
        for (const MacroEventRecord& event : events) {
            Append(doc, "item",
                   {{"desc", event.desc},
                    {"type", Num(event.type)},
                    {"value", Num(event.value)},
                    {"delay_time", Num(event.delayTime)}});
        }
        doc.LeaveElement();
        doc.LeaveElement();
    }
    doc.LeaveElement();
}

// Writes one item per key assignment of the profile; layout_desc repeats the key code, and the
// reader does not read it.
void WriteKeys(XmlDocument& doc, ProfileFileStores store, int profile)
{
    Append(doc, "key_info", {});
    doc.EnterElement();
    std::vector<KeyAssignmentRecord> keys;
    store.keys.ListProfileKeyAssignments(profile, keys);
    for (const KeyAssignmentRecord& key : keys) {
        Append(doc, "item",
               {{"fn_layer", Num(key.fnLayer)},
                {"key_code", Num(key.keyCode)},
                {"layout_desc", Num(key.keyCode)},
                {"macro_type", Num(key.macroType)},
                {"macro_value", Num(key.macroValue)},
                {"macro_value2", Num(key.macroValue2)},
                {"macro_value3", Num(key.macroValue3)},
                {"macro_desc", key.macroDesc}});
    }
    doc.LeaveElement();
}

void WritePerformance(XmlDocument& doc, ProfileFileStores store, int profile)
{
    Append(doc, "perf_info", {});
    doc.EnterElement();
    std::vector<KeyPerfRecord> rows;
    store.keyPerf.ListKeyPerf(profile, rows);
    for (const KeyPerfRecord& row : rows) {
        Append(doc, "item",
               {{"key_code", Num(row.keyCode)},
                {"switch_type", Num(row.switchType)},
                {"key_mode", Num(row.keyMode)},
                {"key_actuation", Num(row.keyActuation)},
                {"rt_press", Num(row.rtPress)},
                {"rt_release", Num(row.rtRelease)},
                {"deadzone_state", Num(row.deadzoneState)},
                {"press_deadzone", Num(row.pressDeadzone)},
                {"release_deadzone", Num(row.releaseDeadzone)}});
    }
    doc.LeaveElement();
}

// Writes two sections in turn, light_mode and key_light, each entered and left so the second is a
// sibling of the first.
void WriteLighting(XmlDocument& doc, ProfileFileStores store, int profile)
{
    Append(doc, "light_mode", {});
    doc.EnterElement();
    std::vector<LightRecord> lights;
    store.lights.ListLights(profile, lights);
    for (const LightRecord& light : lights) {
        if (light.mode == kNoLightMode)
            continue;
        Append(doc, "item",
               {{"mode", Num(light.mode)},
                {"brightness", Num(light.brightness)},
                {"speed", Num(light.speed)},
                {"direction", Num(light.direction)},
                {"colorful", Num(light.colorful)},
                {"colorindex", Num(light.colorindex)},
                {"color_value", Num(light.colorValue)},
                {"status", Num(light.status)}});
    }
    doc.LeaveElement();

    Append(doc, "key_light", {});
    doc.EnterElement();
    std::vector<UserLightColourRecord> colours;
    store.lights.ListUserLightColours(profile, colours);
    for (const UserLightColourRecord& colour : colours) {
        // key_name is there for a person reading the file; the reader takes only key_code and
        // key_rgb.
        Append(doc, "item",
               {{"key_name", KeyName(colour.keyCode)},
                {"key_code", Num(colour.keyCode)},
                {"key_rgb", RgbText(colour.keyRgb)}});
    }
    doc.LeaveElement();
}

} // namespace

// Builds the file as text: an XML declaration ending in CRLF, then a profile element holding info.
// info carries the shown name and, as its children, the sections in the order of the calls below;
// the reader looks for each section inside info.
QString ProfileFileText(ProfileFileStores store, int profile, const QString& shownName)
{
    XmlDocument doc;
    // The declaration names UTF-8, which ProfileFileBytes keeps by encoding with toUtf8.
    doc.SetText(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    Append(doc, "profile", {});
    doc.EnterElement();
    Append(doc, "info", {{"name", shownName}});
    doc.EnterElement();
    WriteAdvancedKeys(doc, store, profile);
    WriteMacros(doc, store);
    WriteKeys(doc, store, profile);
    WritePerformance(doc, store, profile);
    WriteLighting(doc, store, profile);
    return doc.Text();
}

QByteArray ProfileFileBytes(ProfileFileStores store, int profile, const QString& shownName)
{
    return ProfileFileText(store, profile, shownName).toUtf8();
}

// QSaveFile writes to a temporary file and replaces path only on commit, so a failed save leaves
// any existing file as it was. Open, write and commit are tried in that order and stop at the
// first failure; a short write counts as failure.
bool SaveProfileFile(const QString& path, const QByteArray& bytes, ProfileFileError* error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    // With a non-null error, the error is cleared and then given CannotSave, the file name without
    // its directory, and Qt's error text.
    if (error != nullptr) {
        *error = {};
        error->problem = ProfileFileProblem::CannotSave;
        error->element = QFileInfo(path).fileName();
        error->value = file.errorString();
    }
    return false;
}

} // namespace kx
