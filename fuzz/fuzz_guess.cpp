// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// The guess entry: whatever the player types is read as a number and written back.
#include "game/numbers.h"
#include "failure/failure.h"

#include <QLocale>
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QLocale::setDefault(QLocale::c());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString entry = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    double value = 0;
    try {
        value = quarlo::GuessValue(entry);
    } catch (const quarlo::Failure& f) {
        if (f.number() != quarlo::err::kOverflow)
            __builtin_trap();
        return 0;
    }
    if (!std::isfinite(value))
        __builtin_trap();
    // Written back and read again, the number keeps its 15 significant digits.
    const QString text = quarlo::NumberText(value);
    const double again = quarlo::GuessValue(text);
    if (std::fabs(again - value) > std::fabs(value) * 1e-14)
        __builtin_trap();
    return 0;
}
