// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// The entry of the HTTP module that the game loads on its first request.
#include "update/httpdownload.h"

extern "C" __attribute__((visibility("default"))) bool quarlo_http_download_v2(
    const QString& url, const QString& path, const quarlo::DownloadOptions& options)
{
    return quarlo::http::download(url, path, options);
}
