// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>

namespace quarlo {

// Strict conversions of values read from files: the whole text must be the value,
// or Failure(Type mismatch) is thrown; the empty text is no value either.

// A decimal number: optional sign, digits with an optional "." and fraction (or a
// fraction alone), optional exponent ("e" or "E", optional sign, digits). No blanks.
// A number beyond the double's range throws Failure(Overflow); one too small to be
// told from 0 gives 0.
double strictNumber(const QString& text);

// "True" or "False" in any letter case, or a number: 0 is false, any other true.
bool strictBoolean(const QString& text);

// The shortest decimal text that reads back as `value`: no blank, "-" only when
// negative, no point for whole numbers, "." whatever the locale, exponent form when
// it is shorter ("1e+21"). Zero (also -0) gives "0".
QString shortestNumberText(double value);

}  // namespace quarlo
