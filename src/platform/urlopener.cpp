// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "platform/urlopener.h"

#include "platform/installed.h"
#include "failure/failure.h"

#include <QDebug>

namespace quarlo {
namespace {

class LogUrlOpener final : public UrlOpener {
public:
    // Logs the address and reports success, so openLink never throws until a real opener is
    // installed.
    bool openUrl(const QString& url) override
    {
        qInfo().noquote() << "open (no desktop):" << url;
        return true;
    }
};

LogUrlOpener g_logOpener;
Installed<UrlOpener> g_opener(g_logOpener);

}  // namespace

UrlOpener& urlOpener()
{
    return g_opener.get();
}

UrlOpener* installUrlOpener(UrlOpener* opener)
{
    return g_opener.install(opener);
}

void openLink(const QString& url)
{
    // The opener gives no reason for a refusal, so every refusal becomes the same error.
    if (!urlOpener().openUrl(url))
        throw Failure(err::kFileNotFound);
}

}  // namespace quarlo
