// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "game/numbers.h"
#include "failure/failure.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>

namespace quarlo {
namespace {

struct GuessCase {
    const char* entry;
    double value;
};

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
        EXPECT_DOUBLE_EQ(GuessValue(QString::fromUtf8(c.entry)), c.value);
    }
}

TEST(GuessValue, TooLargeForADoubleIsAnOverflow)
{
    for (const char* entry : {"1e400", "-1e309", "99999999999e300"}) {
        SCOPED_TRACE(entry);
        try {
            GuessValue(QString::fromLatin1(entry));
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
        {1.5e-7, "1.5E-07", "1,5E-07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.c);
        QLocale::setDefault(QLocale::c());
        EXPECT_EQ(NumberText(c.value), QString::fromLatin1(c.c));
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        EXPECT_EQ(NumberText(c.value), QString::fromLatin1(c.french));
    }
    QLocale::setDefault(QLocale::c());
}

}  // namespace
}  // namespace quarlo
