// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "info/desktopurlopener.h"

#include <QDesktopServices>
#include <QUrl>

namespace quarlo {

bool DesktopUrlOpener::openUrl(const QString& url)
{
    return QDesktopServices::openUrl(QUrl(url));
}

}  // namespace quarlo
