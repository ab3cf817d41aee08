// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "game/numbers.h"
#include "failure/failure.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>


namespace quarlo {
namespace {

// Each GuessCase pairs a typed entry with the number GuessValue must read from it; entries that
// hold no number at all must read as 0 rather than fail.
struct GuessCase {
    const char* entry;
    double value;
};

// Reading stops at the first character that cannot continue the number: "12abc" gives 12 and
// "1.2.3" gives 1.2. Spaces, tabs and newlines inside are skipped ("1 2" and "\t4\n2" give 12 and
// 42). A comma never separates decimals here ("1,5" gives 1). An unfinished exponent is dropped
// ("1e+" gives 1). "&H" and "&O" read hex and octal, so "&o8" gives 0. "1e-400" underflows to 0
// without failing.
TEST(GuessValue, ReadsTheLeadingNumberLeniently)
{
    const GuessCase cases[] = {
        {"57", 57},          {" ", 0},          {"abc", 0},          {"12abc", 12},
        {"1 2", 12},         {"-5", -5},        {"3.5", 3.5},        {"007", 7},
        {"+5", 5},           {"3.50", 3.5},     {"\t4\n2", 42},      {"- 5", -5},
        {"1,5", 1},          {".5", 0.5},       {"-.25", -0.25},     {"1e3", 1000},
        {"1E+2", 100},       {"2.5e-1", 0.25},  {"1e", 1},           {"1e+", 1},
        {"3e2x", 300},       {"1.2.3", 1.2},    {"&H1F", 31},        {"&hff", 255},
        {"&O17", 15},        {"&o8", 0},        {"&H", 0},           {"&12", 0},
        {"", 0},             {"-", 0},          {".", 0},            {"e5", 0},
        {"1e-400", 0},       {"١٢", 0},         {"12\xc3\xa9", 12},  {"00000000000000000000001", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // fromUtf8 hands the non-ASCII entries over as the characters they encode;
        // EXPECT_DOUBLE_EQ allows a few units in the last place, so 2.5e-1 and 0.25 match.
        EXPECT_DOUBLE_EQ(GuessValue(QString::fromUtf8(c.entry)), c.value);
    }
}

// Only magnitudes past the largest double fail, in either sign. "99999999999e300" overflows
// although its exponent alone would fit, since its mantissa pushes it near 1e311.
TEST(GuessValue, TooLargeForADoubleIsAnOverflow)
{
    for (const char* entry : {"1e400", "-1e309", "99999999999e300"}) {
        SCOPED_TRACE(entry);
        try {
            GuessValue(QString::fromLatin1(entry));
            // Reached only when GuessValue returns instead of throwing; a throw of another type
            // escapes the catch and fails the test too.
            FAIL() << "no failure";
        } catch (const Failure& f) {
            EXPECT_EQ(f.number(), err::kOverflow);
        }
    }
}

struct TextCase {
    double value;
    const char* c;       // in a locale with a decimal point
    const char* french;  // in a locale with a decimal comma
};

// NumberText keeps 15 significant digits. 0.1 + 0.2 therefore loses its binary tail and prints
// "0.3", and -0.0 drops its sign. 1e15 needs 16 digits, so it switches to the E+15 form. 1.5e-14
// still fits in 15 decimals, but 1.25e-14 needs 16 and goes to exponent form. The largest double
// rounds to 1.79769313486231E+308. The French locale changes only the separator and adds no
// grouping.
TEST(NumberText, GeneralFormatWithTheLocalesSeparator)
{
    const TextCase cases[] = {
        {7, "7", "7"},
        {-5, "-5", "-5"},
        {3.5, "3.5", "3,5"},
        {-0.0, "0", "0"},
        {100000, "100000", "100000"},
        {123456789012345, "123456789012345", "123456789012345"},
        {0.1 + 0.2, "0.3", "0,3"},
        {1e20, "1E+20", "1E+20"},
        {-1e20, "-1E+20", "-1E+20"},
        // Written out wherever 15 digits hold the value, in exponent form beyond.
        {1.5e-7, "0.00000015", "0,00000015"},
        {0.00001, "0.00001", "0,00001"},
        {1.5e-14, "0.000000000000015", "0,000000000000015"},
        {1.25e-14, "1.25E-14", "1,25E-14"},
        {1e15, "1E+15", "1E+15"},
        {999999999999999, "999999999999999", "999999999999999"},
        {1.7976931348623157e308, "1.79769313486231E+308", "1,79769313486231E+308"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.c);
        // The default locale is set before each call, because NumberText follows whatever default
        // is in force at that moment.
        QLocale::setDefault(QLocale::c());
        EXPECT_EQ(NumberText(c.value), QString::fromLatin1(c.c));
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        EXPECT_EQ(NumberText(c.value), QString::fromLatin1(c.french));
    }
    // Restores the C locale so that later tests do not inherit French.
    QLocale::setDefault(QLocale::c());
}

// Rounding to 15 digits must never push a value past the double range. The max rounds down to
// 1.79769313486231E+308. 9.999999999999999e307 rounds up to 1E+308, which is still below the max.
// The ratio check shows that only rounding is lost, down to the denormals.
TEST(NumberText, TheTextOfAnyFiniteGuessReadsBackAsAFiniteNumber)
{
    const double max = std::numeric_limits<double>::max();
    const double cases[] = {max, -max, std::nextafter(max, 0.0), 9.999999999999999e307,
                            std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::min(), 1e-300};
    for (double value : cases) {
        SCOPED_TRACE(value);
        const double back = GuessValue(NumberText(value));
        EXPECT_TRUE(std::isfinite(back));
        EXPECT_NEAR(back / value, 1.0, 1e-14);
    }
}

}  // namespace
}  // namespace quarlo
