// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "platform/urlopener.h"

namespace quarlo {

// Opens addresses with the desktop's own opener (the browser for web addresses, the
// mail program for "mailto:"), without waiting for it.
class DesktopUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QString& url) override;
};

}  // namespace quarlo
