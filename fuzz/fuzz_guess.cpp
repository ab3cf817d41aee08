// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// The guess entry: whatever the player types is read as a number and written back.
#include "game/numbers.h"
#include "failure/failure.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdlib>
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
    // Written back, the number keeps its 15 significant digits. The text is read by
    // the C library in a wider type, not by the program again: rounded to 15 digits,
    // a number near the largest double may read as past it, which is no fault of the
    // text.
    const QByteArray text = quarlo::NumberText(value).toLatin1();
    char* end = nullptr;
    const long double again = std::strtold(text.constData(), &end);
    if (end != text.constData() + text.size()
        || std::fabs(again - value) > std::fabs(static_cast<long double>(value)) * 1e-14L)
        __builtin_trap();
    return 0;
}
