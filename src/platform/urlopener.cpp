// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "platform/urlopener.h"

#include "report/failure.h"

#include <QDebug>

namespace quarlo {
namespace {

class LogUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QString& url) override
    {
        qInfo().noquote() << "open (no desktop):" << url;
        return true;
    }
};

LogUrlOpener g_logOpener;
UrlOpener* g_opener = &g_logOpener;

}  // namespace

UrlOpener& urlOpener()
{
    return *g_opener;
}

UrlOpener* installUrlOpener(UrlOpener* opener)
{
    UrlOpener* previous = g_opener == &g_logOpener ? nullptr : g_opener;
    g_opener = opener ? opener : &g_logOpener;
    return previous;
}

void openLink(const QString& url)
{
    if (!urlOpener().openUrl(url))
        throw Failure(err::kFileNotFound);
}

}  // namespace quarlo
