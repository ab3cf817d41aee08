// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>

namespace quarlo {

// The number a typed guess stands for, read leniently:
// - spaces, tabs and line feeds anywhere are skipped;
// - then an optional sign, digits, optionally "." and digits, optionally an
//   exponent (E or e, optional sign, digits); reading stops at the first character
//   that fits none of these, so "12abc" gives 12 and "abc" gives 0;
// - "&H" and "&O" introduce a hexadecimal or octal whole number.
// The decimal point is "." whatever the locale. A number too large for a double
// throws Failure(Overflow); one too small to be told from 0 gives 0.
double GuessValue(const QString& text);

// `value` in general number format: no leading space, "-" when negative, no
// grouping, a fraction only when there is one, at most 15 significant digits, the
// default locale's decimal separator; exponent form ("1E+20") for values that need
// it.
QString NumberText(double value);

}  // namespace quarlo
