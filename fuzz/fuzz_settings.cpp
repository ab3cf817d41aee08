// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// The values of a hand-edited settings file: the update-at-start switch and the level.
#include "persist/conversions.h"
#include "failure/failure.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString value = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        quarlo::strictBoolean(value);
    } catch (const quarlo::Failure&) {
    }
    try {
        // A level read from the file is written back at shut-down and must read again
        // as the same number.
        const double level = quarlo::strictNumber(value);
        if (quarlo::strictNumber(quarlo::shortestNumberText(level)) != level)
            __builtin_trap();
    } catch (const quarlo::Failure& f) {
        if (f.number() != quarlo::err::kTypeMismatch && f.number() != quarlo::err::kOverflow)
            __builtin_trap();
    }
    return 0;
}
