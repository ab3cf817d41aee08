// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "persist/conversions.h"

#include "game/numbers.h"
#include "failure/failure.h"

#include <QRegularExpression>

#include <charconv>

namespace quarlo {

double strictNumber(const QString& text)
{
    static const QRegularExpression kNumber(
        QStringLiteral("\\A[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?\\z"));
    if (!kNumber.match(text).hasMatch())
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
