// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "persist/conversions.h"

#include "game/numbers.h"
#include "failure/failure.h"

#include <charconv>

namespace quarlo {
namespace {

// Skips the ASCII digits from `i`; answers how many there were.
qsizetype skipDigits(QStringView text, qsizetype& i)
{
    const qsizetype start = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
        ++i;
    return i - start;
}

// [+-] digits [. [digits]] or [+-] . digits, then an optional exponent [eE][+-]digits.
bool isPlainDecimal(QStringView text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = skipDigits(text, i);
    if (i < text.size() && text[i] == u'.') {
        ++i;
        digits += skipDigits(text, i);
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (skipDigits(text, i) == 0)
            return false;
    }
    return i == text.size();
}

}  // namespace

double strictNumber(const QString& text)
{
    if (!isPlainDecimal(text))
        throw Failure(err::kTypeMismatch);
    // The text is a plain decimal number now; the guess reader knows the range rules.
    return GuessValue(text);
}

bool strictBoolean(const QString& text)
{
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return strictNumber(text) != 0;
}

QString shortestNumberText(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

}  // namespace quarlo
