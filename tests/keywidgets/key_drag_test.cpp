// Dragged values: what the program's own lists send comes back whole; foreign data is refused.
#include "gui/keyboard/key_drag.h"

#include <QMimeData>
#include <gtest/gtest.h>
#include <memory>

namespace kx {
namespace {

// Each payload is encoded to MIME data and decoded again, and must come back equal in every field.
// The payloads cover a label with a line break, a modifier value and non-Latin text.
TEST(KeyDrag, OwnPayloadsComeBackWhole)
{
    const KeyDragPayload payloads[] = {
        {KeyDragSource::ValueList, 0x22A, 0, 0, QStringLiteral("Web\nFavorites")},
        {KeyDragSource::KeyChooser, 0x06, 0xE0, 0, QStringLiteral("Ctrl+C")},
        {KeyDragSource::ValueList, 0x8B, 0, 0, QStringLiteral("無変換")},
    };
    for (const KeyDragPayload& payload : payloads) {
        // EncodeKeyDrag returns a pointer the test takes ownership of, so the data is freed at the
        // end of each pass.
        std::unique_ptr<QMimeData> data(EncodeKeyDrag(payload));
        const auto decoded = DecodeKeyDrag(data.get());
        ASSERT_TRUE(decoded.has_value()) << payload.label.toStdString();
        EXPECT_EQ(*decoded, payload);
    }
}

TEST(KeyDrag, ForeignOrDamagedDataIsRefused)
{
    // Each body is stored under the program's own MIME type, so refusal rests on the content
    // alone. The bodies are empty, not JSON, an array, missing the label, an unknown source, a
    // negative value, a value of 70000, a fractional value, text where a number belongs and a
    // number where the label belongs.
    const char* const bodies[] = {
        "",
        "not json",
        "[1, 2, 3]",
        R"({"source":0,"value":1,"modifier":0,"third":0})",                 // no label
        R"({"source":2,"value":1,"modifier":0,"third":0,"label":"x"})",     // unknown source
        R"({"source":0,"value":-1,"modifier":0,"third":0,"label":"x"})",    // negative
        R"({"source":0,"value":70000,"modifier":0,"third":0,"label":"x"})", // too large
        R"({"source":0,"value":1.5,"modifier":0,"third":0,"label":"x"})",   // not whole
        R"({"source":0,"value":"1","modifier":0,"third":0,"label":"x"})",   // text for a number
        R"({"source":0,"value":1,"modifier":0,"third":0,"label":7})",       // number for a label
    };
    for (const char* body : bodies) {
        QMimeData data;
        data.setData(QString::fromLatin1(kKeyDragMimeType), QByteArray(body));
        EXPECT_FALSE(DecodeKeyDrag(&data).has_value()) << body;
    }
    QMimeData overlong;
    // A label one character longer than kMaxDragLabelLength is refused, and so is a 1 MiB body of
    // spaces. Plain text without the program's type is refused, and null data yields no payload.
    const QByteArray label(kMaxDragLabelLength + 1, 'x');
    overlong.setData(QString::fromLatin1(kKeyDragMimeType),
                     R"({"source":0,"value":1,"modifier":0,"third":0,"label":")" + label + "\"}");
    EXPECT_FALSE(DecodeKeyDrag(&overlong).has_value());
    QMimeData huge;
    huge.setData(QString::fromLatin1(kKeyDragMimeType), QByteArray(1 << 20, ' '));
    EXPECT_FALSE(DecodeKeyDrag(&huge).has_value());
    QMimeData plainText;
    plainText.setText(QStringLiteral("Vol+"));
    EXPECT_FALSE(DecodeKeyDrag(&plainText).has_value());
    EXPECT_FALSE(DecodeKeyDrag(nullptr).has_value());
}

} // namespace
} // namespace kx
