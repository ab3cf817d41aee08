// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// The profile reader on any text: language files, the settings file, Report.cfg.
#include "platform/profile.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // The first line names the section and key looked for; the rest is the file.
    const qsizetype nl = text.indexOf(u'\n');
    const QString query = nl < 0 ? QString() : text.left(nl);
    const qsizetype sep = query.indexOf(u'/');
    const QString section = sep < 0 ? query : query.left(sep);
    const QString key = sep < 0 ? QStringLiteral("Key") : query.mid(sep + 1);
    const QString value = quarlo::platform::findProfileValue(text.mid(nl + 1), section, key, {});
    if (value.size() > quarlo::platform::kProfileValueMax)
        __builtin_trap();
    return 0;
}
