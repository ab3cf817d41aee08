// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "update/download.h"
#include "update/httpdownload.h"

#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <dlfcn.h>

#include <filesystem>

namespace quarlo {
namespace {

QString& moduleFolder()
{
    static QString folder;
    return folder;
}

DownloadFunction& chosenFunction()
{
    static DownloadFunction function = nullptr;
    return function;
}

DownloadFunction loadModule()
{
    const QString folder = moduleFolder().isEmpty()
        ? QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath()
        : moduleFolder();
    const QByteArray file = QFile::encodeName(folder + u'/' + QLatin1String(http::kModuleFileName));
    // Never unloaded: Qt Network keeps threads and statics of its own.
    void* handle = ::dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        qWarning() << "no HTTP:" << ::dlerror();
        return nullptr;
    }
    auto* function = reinterpret_cast<DownloadFunction>(::dlsym(handle, http::kModuleEntry));
    if (function == nullptr)
        qWarning() << "no HTTP:" << file << "has no" << http::kModuleEntry;
    return function;
}

DownloadFunction downloadFunction()
{
    static bool tried = false;
    if (chosenFunction() == nullptr && !tried) {
        tried = true;
        chosenFunction() = loadModule();
    }
    return chosenFunction();
}

// After a failure nothing may be left at the target path: neither the part written
// now nor a file of that name from an earlier run. A failure to delete escapes.
void removeLeftFile(const QString& path)
{
    namespace fs = std::filesystem;
    const fs::path target(QFile::encodeName(path).toStdString());
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(target, ec);
    if (!ec && fs::exists(status) && !fs::is_directory(status))
        fs::remove(target);
}

}  // namespace

void setHttpModuleFolder(const QString& folder)
{
    moduleFolder() = folder;
}

void useDownloadFunction(DownloadFunction function)
{
    chosenFunction() = function;
}

bool Download(const QString& url, const QString& path)
{
    return Download(url, path, DownloadOptions{});
}

bool Download(const QString& url, const QString& path, const DownloadOptions& options)
{
    if (options.outcome != nullptr)
        *options.outcome = DownloadOutcome{};
    const DownloadFunction function = downloadFunction();
    const bool answer = function != nullptr && function(url, path, options);
    if (!answer)
        removeLeftFile(path);
    return answer;
}

}  // namespace quarlo
