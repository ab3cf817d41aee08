// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>

namespace quarlo {

// Hands a web or "mailto:" address to the desktop (browser, mail program). Every
// link of the program goes through the one installed UrlOpener, so that tests can
// record the addresses instead of starting a browser.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Starts the opener without waiting for it; false when the desktop refuses.
    virtual bool openUrl(const QString& url) = 0;
};

// The installed UrlOpener. Until one is installed, addresses are written to the log
// and nothing opens.
UrlOpener& urlOpener();
// Installs `opener` (not owned) and returns the previous one; nullptr restores the default.
UrlOpener* installUrlOpener(UrlOpener* opener);

// Opens `url` through the installed opener. A refusal is a Failure(err::kFileNotFound),
// as when the program that should open it cannot be found.
void openLink(const QString& url);

}  // namespace quarlo
