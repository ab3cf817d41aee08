// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "util/textcodec.h"

#include <QStringDecoder>

#include <optional>

namespace quarlo {
namespace {

// Windows-1252 bytes 0x80-0x9F. The five bytes it leaves undefined keep the C1
// control of the same number, as Latin-1 does, so that every byte round-trips.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::optional<char> windows1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == c)
            return char(0x80 + i);
    }
    return std::nullopt;
}

}  // namespace

QString decodeAs(QByteArrayView bytes, bool eightBit)
{
    if (!eightBit) {
        // The byte-order mark stays in the text, so that writing it back keeps it.
        return QStringDecoder(QStringConverter::Utf8,
                              QStringConverter::Flag::ConvertInitialBom)(bytes);
    }
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        out[i] = QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b));
    }
    return text;
}

QString decode8Bit(const QByteArray& bytes, bool* eightBit)
{
    // Stateless: a sequence cut off at the end is an error, not input still to come.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom
                                                    | QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    const bool invalid = utf8.hasError();
    if (eightBit)
        *eightBit = invalid;
    return invalid ? decodeAs(bytes, true) : text;
}

QByteArray encode8Bit(const QString& text, bool eightBit)
{
    if (!eightBit)
        return text.toUtf8();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const std::optional<char> b = windows1252Byte(c.unicode());
        if (!b)
            return text.toUtf8();
        bytes += *b;
    }
    // Bytes that would read back as UTF-8 would come back as other letters: then the
    // text is kept, in UTF-8.
    if (QUtf8StringView(bytes).isValidUtf8())
        return text.toUtf8();
    return bytes;
}

QString decodeText(const QByteArray& bytes, bool* eightBit)
{
    if (eightBit)
        *eightBit = false;
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE)(bytes.mid(2));
    QString text = decode8Bit(bytes, eightBit);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

}  // namespace quarlo
