// Multi-byte code pages through QStringDecoder and QStringEncoder.
#include "xml/icu_code_page.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>

namespace kx {
namespace {

// One call converts a whole file, so nothing may wait in the converter for a next call.
constexpr QStringConverter::Flags kDecodeFlags = {QStringConverter::Flag::Stateless,
                                                  QStringConverter::Flag::ConvertInvalidToNull};
constexpr QStringConverter::Flags kEncodeFlags = QStringConverter::Flag::Stateless;

qsizetype CharacterLength(QStringView text, qsizetype i)
{
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

} // namespace

bool HasCodePageConverter(const char* name)
{
    return QStringDecoder(name).isValid() && QStringEncoder(name).isValid();
}

QString DecodeCodePage(QByteArrayView bytes, const char* name)
{
    QStringDecoder decoder(name, kDecodeFlags);
    QString text = decoder.decode(bytes);
    // The converters substitute bytes they cannot decode in their own ways (U+FFFD, or U+001A
    // for Shift_JIS, a character XML does not allow); asked for U+0000 instead, every one of
    // them can be made the replacement character. A real zero byte, which no XML file holds,
    // then becomes one too.
    if (decoder.hasError())
        text.replace(QChar(0), QChar::ReplacementCharacter);
    return text;
}

QByteArray EncodeCodePage(QStringView text, const char* name, qsizetype& lostCount)
{
    // Kept in an optional so that a fresh encoder can be made in place (see below).
    std::optional<QStringEncoder> encoder(std::in_place, name, kEncodeFlags);
    QByteArray bytes = encoder->encode(text);
    if (!encoder->hasError())
        return bytes;

    // Some character has no bytes in this code page, and the converter wrote its own
    // substitute for it (often a double-byte one). Encode again one character at a time so
    // that each such character becomes one "?", as in every other encoding we write.
    bytes.clear();
    encoder.emplace(name, kEncodeFlags);
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = CharacterLength(text, i);
        const QByteArray encoded = encoder->encode(text.sliced(i, length));
        if (encoder->hasError()) {
            bytes.append('?');
            ++lostCount;
            // The error stays set (Qt 6.4's resetState does not clear it for these
            // converters), so the next character gets a fresh encoder.
            encoder.emplace(name, kEncodeFlags);
        } else {
            bytes.append(encoded);
        }
        i += length;
    }
    return bytes;
}

} // namespace kx
