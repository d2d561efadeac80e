// Encoding and checking of dragged key values.
#include "gui/keyboard/key_drag.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

namespace kx {

namespace {

// A payload is a few short fields; a larger one is not ours.
constexpr qsizetype kMaxPayloadBytes = 1024;
// Item values are 16-bit usages or small ids; key choices fit in 16 bits as well.
constexpr int kMaxValue = 0xFFFF;

// A field counts only when it is a JSON number holding a whole value from 0 to 0xFFFF; the range
// test runs before the cast, so 3.5, -1 or 70000 give nothing instead of a truncated int.
std::optional<int> CheckedInt(const QJsonObject& object, const char* name)
{
    const QJsonValue value = object.value(QLatin1String(name));
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number < 0 || number > kMaxValue || number != static_cast<int>(number))
        return std::nullopt;
    return static_cast<int>(number);
}

} // namespace

QMimeData* EncodeKeyDrag(const KeyDragPayload& payload)
{
    QJsonObject object;
    // The source travels as its int value, which DecodeKeyDrag checks against the two known
    // sources.
    object.insert(QStringLiteral("source"), static_cast<int>(payload.source));
    object.insert(QStringLiteral("value"), payload.value);
    object.insert(QStringLiteral("modifier"), payload.modifierValue);
    object.insert(QStringLiteral("third"), payload.thirdValue);
    // The label is cut to the length limit, so a payload made here always passes the decoder's
    // label check.
    object.insert(QStringLiteral("label"), payload.label.left(kMaxDragLabelLength));
    // The new object goes back to the caller, which hands it to the drag that owns it.
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kKeyDragMimeType),
                  QJsonDocument(object).toJson(QJsonDocument::Compact));
    return data;
}

std::optional<KeyDragPayload> DecodeKeyDrag(const QMimeData* data)
{
    if (data == nullptr || !data->hasFormat(QString::fromLatin1(kKeyDragMimeType)))
        return std::nullopt;
    const QByteArray bytes = data->data(QString::fromLatin1(kKeyDragMimeType));
    // Oversized data is refused before any JSON parsing is attempted.
    if (bytes.size() > kMaxPayloadBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const auto source = CheckedInt(object, "source");
    const auto value = CheckedInt(object, "value");
    const auto modifier = CheckedInt(object, "modifier");
    const auto third = CheckedInt(object, "third");
    const QJsonValue label = object.value(QStringLiteral("label"));
    // All five fields must be present with the right types; one missing or mistyped field refuses
    // the whole drop.
    if (!source || !value || !modifier || !third || !label.isString())
        return std::nullopt;
    // Only the two named sources pass, so the cast below always yields a defined enumerator.
    if (*source != static_cast<int>(KeyDragSource::ValueList) &&
        *source != static_cast<int>(KeyDragSource::KeyChooser))
        return std::nullopt;
    if (label.toString().size() > kMaxDragLabelLength)
        return std::nullopt;
    KeyDragPayload payload;
    payload.source = static_cast<KeyDragSource>(*source);
    payload.value = *value;
    payload.modifierValue = *modifier;
    payload.thirdValue = *third;
    payload.label = label.toString();
    return payload;
}

} // namespace kx
