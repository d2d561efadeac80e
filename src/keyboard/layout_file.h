// Reads a model's layout file ("device.info"): lighting limits, the drawing size and every key.
#pragma once

#include "keyboard/key_position.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace kx {

class XmlDocument;

// The optional "light" element.
struct LayoutLight
{
    int rgbKeyboard = 0; // exactly 1 means full RGB lighting
    int brightnessMax = 0;
    int defaultMode = 0;
    int defaultBrightness = 0;
    int defaultSpeed = 0;
    int speedMax = 0;
};

// The "Keyboard" element's drawing.
struct LayoutBoard
{
    std::uint32_t backgroundArgb = 0; // "bk_color"
    int width = 0;
    int height = 0;
    int rowCount = 0;
    int columnCount = 0;
};

// One "key" element, rectangle in pixels of the drawing.
struct LayoutKey
{
    int code = 0;
    QString name;
    QString desc;
    QString icon;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QString rowCol;
    std::optional<MatrixCell> cell; // from "row_col"; none when the text names no cell
    int keyIndex = 0;
    int lightIndex = 0;

    // The keyboard table position of the key's cell, -1 when it has none.
    int TablePosition() const { return cell ? TablePositionOfCell(*cell) : -1; }
};

struct LayoutFile
{
    std::optional<LayoutLight> light;
    std::optional<LayoutBoard> board;
    std::vector<LayoutKey> keys; // file order, which is drawing order
};

// The root element every layout file has.
inline constexpr char16_t kLayoutRoot[] = u"device.info";

// Parses a loaded document. Nothing when it is not well-formed or its root is not "device.info".
// Missing attributes read as empty text: 0 for numbers, empty labels.
std::optional<LayoutFile> ParseLayoutDocument(XmlDocument& document);

// Reads and parses a layout file. Nothing when it cannot be read or parsed.
std::optional<LayoutFile> ReadLayoutFile(const QString& path);

// The keys of a layout file, in file order; empty when the file cannot be read.
std::vector<LayoutKey> ReadLayoutKeys(const QString& path);

// "<program folder>/layouts/<model key>.xml".
QString LayoutFilePath(const QString& programFolder, const QString& modelKey);

} // namespace kx
