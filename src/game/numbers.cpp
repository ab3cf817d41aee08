// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "game/numbers.h"

#include "failure/failure.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <string>

namespace quarlo {
namespace {

// ASCII digits only.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The value of a digit, with hexadecimal letters in either case. Returns -1 when the character is
// not a digit of `radix`: '9' in radix 8 gives -1.
int digitValue(char c, int radix)
{
    int d = -1;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    return d < radix ? d : -1;
}

// Infinity becomes the overflow failure; NaN passes through.
double checked(double value)
{
    if (std::isinf(value))
        throw Failure(err::kOverflow);
    return value;
}

// Reads digits from `pos` up to the first one that is not of `radix`, and none gives 0. "&H1F"
// gives 31; a run of digits long enough to reach infinity throws Overflow.
double radixNumber(const std::string& s, size_t pos, int radix)
{
    double value = 0;
    for (; pos < s.size() && digitValue(s[pos], radix) >= 0; ++pos)
        value = value * radix + digitValue(s[pos], radix);
    return checked(value);
}

}  // namespace

double GuessValue(const QString& text)
{
    std::string s;
    s.reserve(size_t(text.size()));
    // Whitespace is stripped from anywhere in the text, so "1 2" reads as 12.
    for (QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n')
            continue;
        // Anything outside ASCII ends the number; keep it as a stop mark.
        s.push_back(c.unicode() < 128 ? char(c.unicode()) : '\x7f');
    }

    // These prefixes are checked before any sign, so "-&H10" reads as a lone "-" with no digits
    // and gives 0. "&H" alone gives 0.
    if (s.size() >= 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h'))
        return radixNumber(s, 2, 16);
    if (s.size() >= 2 && s[0] == '&' && (s[1] == 'O' || s[1] == 'o'))
        return radixNumber(s, 2, 8);

    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    const size_t mantissaStart = i;
    size_t digits = 0;
    long long magnitude = 0;  // decimal exponent of the leading digit, roughly
    bool leading = true;
    // magnitude counts the whole-number digits after any leading zeros: "00123" gives 3. In the
    // fraction, each zero seen while all digits so far are zeros lowers it: "0.001" gives -2. It
    // only decides between overflow and underflow below.
    for (; i < s.size() && isDigit(s[i]); ++i, ++digits) {
        leading = leading && s[i] == '0';
        if (!leading)
            ++magnitude;
    }
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && isDigit(s[i]); ++i, ++digits) {
            if (leading && s[i] == '0')
                --magnitude;
            leading = leading && s[i] == '0';
        }
    }
    // A mantissa with no digits, such as "abc", "." or "-", gives 0 before any exponent is looked
    // at.
    if (digits == 0)
        return 0;
    size_t end = i;
    // An 'e' without digits after it is not part of the number: "5e" and "5e+" read as 5, since
    // end stays at the mantissa.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        bool negative = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            negative = s[j++] == '-';
        long long exponent = 0;
        const size_t expDigitsStart = j;
        for (; j < s.size() && isDigit(s[j]); ++j)
            exponent = std::min(exponent * 10 + (s[j] - '0'), 1000000000LL);
        if (j > expDigitsStart) {
            end = j;
            magnitude += negative ? -exponent : exponent;
        }
    }

    // from_chars takes no leading '+'.
    const size_t begin = s[0] == '+' ? mantissaStart : 0;
    double value = 0;
    const auto result = std::from_chars(s.data() + begin, s.data() + end, value,
                                        std::chars_format::general);
    // magnitude tells which way the range was left: "1e400" gives magnitude 401 and throws
    // Overflow, while "1e-400" gives -399 and returns 0.
    if (result.ec == std::errc::result_out_of_range) {
        if (magnitude > 0)
            throw Failure(err::kOverflow);
        return 0;
    }
    return checked(value);
}

QString NumberText(double value)
{
    // Zero of either sign gives "0"; infinity and NaN keep Qt's own text.
    if (value == 0 || !std::isfinite(value))
        return value == 0 ? QStringLiteral("0") : QString::number(value);  // also for -0
    // Rounded to 15 significant digits: d.dddddddddddddde±x, whatever the C library's
    // locale says a decimal point is.
    const auto scientific = [value](int decimals) {
        char buffer[64];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                           std::chars_format::scientific, decimals);
        return std::string(buffer, written.ptr);
    };
    // Fourteen decimals after the first digit give 15 significant digits.
    std::string text = scientific(14);
    // Rounding up past the largest double would write a number that no longer reads
    // back: cut the last digit instead.
    double readBack = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), readBack).ec
        == std::errc::result_out_of_range) {
        text = scientific(15);
        // Drops the digit just before 'e', so the value is truncated to 15 digits rather than
        // rounded.
        text.erase(text.find('e') - 1, 1);
    }
    const bool negative = text[0] == '-';
    const size_t e = text.find('e');
    // Keeps the mantissa digits without the sign: "-1.25000000000000e+02" gives "125" once the
    // point and trailing zeros are gone, with exponent 2.
    std::string digits = text.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.erase(1, 1);  // the point after the first digit
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int exponent = std::stoi(text.substr(e + 1));
    const int significant = int(digits.size());

    QString out = negative ? QStringLiteral("-") : QString();
    const QString point = QLocale().decimalPoint();
    // The exponent form only where 15 digits cannot hold the value written out.
    if (exponent >= 15 || (exponent < 0 && -exponent - 1 + significant > 15)) {
        out += QChar::fromLatin1(digits[0]);
        if (significant > 1)
            out += point + QString::fromLatin1(digits.substr(1));
        // The exponent is padded to at least two digits: 1.23456789012345e-5 gives
        // "1.23456789012345E-05".
        out += (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+"))
            + QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
        return out;
    }
    if (exponent < 0)
        return out + u'0' + point + QString(-exponent - 1, u'0') + QString::fromLatin1(digits);
    // The whole part has exponent+1 digits, padded with zeros when there are fewer significant
    // digits: 1.2e3 has digits "12" and whole 4, giving "1200". 12.5 gives "12", then the point
    // and "5".
    const int whole = exponent + 1;
    digits.resize(std::max<size_t>(digits.size(), size_t(whole)), '0');
    out += QString::fromLatin1(digits.substr(0, whole));
    if (significant > whole)
        out += point + QString::fromLatin1(digits.substr(whole));
    return out;
}

}  // namespace quarlo
