// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "lang/readini.h"

#include "platform/profile.h"
#include "failure/procedures.h"
#include "failure/trap.h"

namespace quarlo {

QString ReadIni(const QString& file, const QString& section, const QString& key)
{
    return trapOr(proc::ReadIni, QString(), [&] {
        // The profile reader takes section and key first and the file last; its empty default is
        // what a missing file, section or key gives.
        return platform::readProfileString(section, key, QString(), file);
    });
}

}  // namespace quarlo
