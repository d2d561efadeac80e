// Layout file reading on top of XmlDocument.
#include "keyboard/layout_file.h"

#include "platform/decimal_text.h"
#include "xml/xml_document.h"

namespace kx {
namespace {

// Decimal text read the program's way: digits up to the first other character ("12px" is 12),
// 0 for missing or non-numeric text.
int DecimalAttribute(const XmlDocument& document, const QString& name)
{
    return DecimalTextToInt(document.GetAttribute(name));
}

// Hexadecimal text without prefix ("E0", "ff1e1e1e"); 0 for missing or non-numeric text.
std::uint32_t HexAttribute(const XmlDocument& document, const QString& name)
{
    bool ok = false;
    // Surrounding spaces are trimmed first; text that is not hexadecimal or does not fit in 32
    // bits leaves ok false, so "ff1e1e1e" gives 0xFF1E1E1E while "zz" gives 0.
    const std::uint32_t value = document.GetAttribute(name).trimmed().toUInt(&ok, 16);
    return ok ? value : 0;
}

LayoutLight ReadLight(const XmlDocument& document)
{
    LayoutLight light;
    light.rgbKeyboard = DecimalAttribute(document, QStringLiteral("rgb_keyboard"));
    light.brightnessMax = DecimalAttribute(document, QStringLiteral("brightness_max"));
    light.defaultMode = DecimalAttribute(document, QStringLiteral("default_mode"));
    light.defaultBrightness = DecimalAttribute(document, QStringLiteral("default_brightness"));
    light.defaultSpeed = DecimalAttribute(document, QStringLiteral("default_speed"));
    light.speedMax = DecimalAttribute(document, QStringLiteral("speed_max"));
    return light;
}

LayoutBoard ReadBoard(const XmlDocument& document)
{
    LayoutBoard board;
    board.backgroundArgb = HexAttribute(document, QStringLiteral("bk_color"));
    board.width = DecimalAttribute(document, QStringLiteral("width"));
    board.height = DecimalAttribute(document, QStringLiteral("height"));
    board.rowCount = DecimalAttribute(document, QStringLiteral("row_count"));
    board.columnCount = DecimalAttribute(document, QStringLiteral("col_count"));
    return board;
}

LayoutKey ReadKey(const XmlDocument& document)
{
    LayoutKey key;
    // The code is hexadecimal text cast to int: "E0" gives 224, and a missing code reads as 0 like
    // every other missing number.
    key.code = static_cast<int>(HexAttribute(document, QStringLiteral("code")));
    key.name = document.GetAttribute(QStringLiteral("name"));
    key.desc = document.GetAttribute(QStringLiteral("desc"));
    key.icon = document.GetAttribute(QStringLiteral("icon"));
    key.left = DecimalAttribute(document, QStringLiteral("rect_left"));
    key.top = DecimalAttribute(document, QStringLiteral("rect_top"));
    key.width = DecimalAttribute(document, QStringLiteral("rect_width"));
    key.height = DecimalAttribute(document, QStringLiteral("rect_height"));
    key.rowCol = document.GetAttribute(QStringLiteral("row_col"));
    // The cell is derived from the raw row_col text, which is also kept as read.
    key.cell = ParseRowCol(key.rowCol);
    key.keyIndex = DecimalAttribute(document, QStringLiteral("key_index"));
    key.lightIndex = DecimalAttribute(document, QStringLiteral("light_index"));
    return key;
}

// Reads every "key" inside "KeyItems" of the current "Keyboard" element.
void ReadKeyItems(XmlDocument& document, std::vector<LayoutKey>& keys)
{
    // Enters the Keyboard element's children; when it has none, nothing was entered, so the early
    // return rightly skips the closing LeaveElement.
    if (!document.EnterElement()) {
        return;
    }
    // The && keeps the inner LeaveElement paired: it runs only when KeyItems was both found and
    // entered.
    if (document.FindElement(QStringLiteral("KeyItems")) && document.EnterElement()) {
        // The loop ends when FindElement finds no further "key" element; keys are appended in file
        // order.
        while (document.FindElement(QStringLiteral("key"))) {
            keys.push_back(ReadKey(document));
        }
        document.LeaveElement();
    }
    // Returns to the Keyboard level so the caller's own LeaveElement leaves the root.
    document.LeaveElement();
}

} // namespace

std::optional<LayoutFile> ParseLayoutDocument(XmlDocument& document)
{
    // A document that does not parse or lacks the root gives nothing; a root without children
    // still gives an empty layout below.
    if (!document.Parse() || !document.FindElement(QString::fromUtf16(kLayoutRoot))) {
        return std::nullopt;
    }
    LayoutFile layout;
    if (!document.EnterElement()) {
        // With no children, light and board stay unset, keys stay empty, and nothing was entered,
        // so no LeaveElement is needed.
        return layout;
    }
    // "light" comes before "Keyboard"; when it is missing the search for "Keyboard" starts
    // at the first child again.
    if (document.FindElement(QStringLiteral("light"))) {
        layout.light = ReadLight(document);
    }
    if (document.FindElement(QStringLiteral("Keyboard"))) {
        layout.board = ReadBoard(document);
        // Without a Keyboard element, board stays unset and keys stay empty.
        ReadKeyItems(document, layout.keys);
    }
    document.LeaveElement();
    return layout;
}

std::optional<LayoutFile> ReadLayoutFile(const QString& path)
{
    XmlDocument document;
    if (!document.LoadFile(path)) {
        return std::nullopt;
    }
    return ParseLayoutDocument(document);
}

std::vector<LayoutKey> ReadLayoutKeys(const QString& path)
{
    std::optional<LayoutFile> layout = ReadLayoutFile(path);
    // The optional is local, so its keys are moved out rather than copied; a failed read gives an
    // empty list, which callers cannot tell apart from a file with no keys.
    return layout ? std::move(layout->keys) : std::vector<LayoutKey>{};
}

QString LayoutFilePath(const QString& programFolder, const QString& modelKey)
{
    // Plain concatenation with no check that the file exists: a folder ending in "/" gives a
    // doubled slash, and a missing file shows up later as a failed LoadFile.
    return programFolder + QStringLiteral("/layouts/") + modelKey + QStringLiteral(".xml");
}

} // namespace kx
