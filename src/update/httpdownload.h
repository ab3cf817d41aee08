// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "update/download.h"

// Only the HTTP module and the updater link this: it pulls in Qt Network.
namespace quarlo::http {

// Download itself, as download.h describes it, but for the removal of a file left
// behind after a failure, which Download does whichever code ran.
bool download(const QString& url, const QString& path, const DownloadOptions& options);

// The name the module exports download under; the number changes with DownloadOptions.
inline constexpr char kModuleEntry[] = "quarlo_http_download_v2";
inline constexpr char kModuleFileName[] = "quarlo-http.so";

}  // namespace quarlo::http
