// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "updater/selfupdate.h"

#include "platform/programlauncher.h"
#include "update/download.h"
#include "update/updateavailable.h"
#include "update/versionfiles.h"
#include "updater/failure.h"
#include "updater/folders.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QUrl>

#include <atomic>
#include <cstring>
#include <exception>
#include <thread>

#include <unistd.h>

namespace quarlo::updater {
namespace {

using Kind = UpdateFailure::Kind;

}  // namespace

QString archiveName(const QString& versionText)
{
    return QStringLiteral("quarlo-") + versionText + QStringLiteral(".tar.xz");
}

QString signatureName(const QString& versionText)
{
    return archiveName(versionText) + QStringLiteral(".sig");
}

SelfUpdate::SelfUpdate(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options))
{
}

void SelfUpdate::checkCancel() const
{
    if (m_cancelled)
        throw UpdateFailure(Kind::Cancelled);
}

void SelfUpdate::download(const QString& url, const QString& path, bool showProgress,
                          qint64 limit)
{
    qint64 total = 0;
    qint64 done = 0;
    bool tooBig = false;
    DownloadOptions options;
    options.onLength = [&](qint64 length) {
        total = length;
        tooBig = length > limit;
        if (showProgress)
            emit progress(0, total);
    };
    options.onChunk = [&](qsizetype size) {
        done += size;
        tooBig = tooBig || done > limit;
        if (showProgress && (done == total || done % (256 * 1024) < size))
            emit progress(done, total);
        if (m_options.checkpoint && showProgress && done == size)
            m_options.checkpoint("downloading");
    };
    options.cancelled = [&] { return m_cancelled || tooBig; };
    DownloadOutcome outcome;
    options.outcome = &outcome;
    bool ok = false;
    try {
        ok = Download(url, path, options);
    } catch (const std::exception&) {
        ok = false;
    }
    checkCancel();
    if (tooBig)
        throw UpdateFailure(Kind::TooBig);
    // An error page is stored like any reply: it is no file of the release.
    if (outcome.errorPage()) {
        QFile::remove(path);
        throw UpdateFailure(Kind::Server, QString::number(outcome.status),
                            QUrl(url).fileName());
    }
    if (!ok && outcome.kind == DownloadOutcome::Kind::Disk)
        throw UpdateFailure(Kind::Disk, QString::fromLocal8Bit(std::strerror(outcome.systemError)));
    if (!ok)
        throw UpdateFailure(Kind::Network);
}

// Checking the new game, copying the player's files and the flush may each take
// long; the window answers meanwhile, so that Cancel still counts.
void SelfUpdate::offThread(const char* point, const std::function<void()>& work)
{
    QEventLoop loop;
    std::atomic<bool> done = false;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;  // before the quit: a quit delivered early is never waited for
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    if (m_options.checkpoint)
        m_options.checkpoint(point);
    if (!done)
        loop.exec();
    worker.join();
    QCoreApplication::processEvents();
    if (failure)
        std::rethrow_exception(failure);
}

// Off the window's thread: nothing here touches a widget or emits.
std::vector<std::string> SelfUpdate::prepare(const UpdateFolders& folders, const Version& remote)
{
    GameChecks checks;
    checks.seconds = m_options.checkSeconds;
    checks.cancelled = [this] { return m_cancelled.load(); };
    checkRunnable(folders.staged(), remote, checks);
    checkCancel();
    std::vector<std::string> unreadable
        = carryOverPlayersFiles(folders.program, folders.staged(), checks.cancelled);
    // Moved in after the swap, which needs the right to write in the folder that
    // holds each: without it the update stops here, naming the file, rather than lose it.
    const std::string program = QFile::encodeName(folders.program).toStdString();
    for (const std::string& name : unreadable) {
        const std::string path = program + '/' + name;
        if (::access(path.substr(0, path.rfind('/')).c_str(), W_OK | X_OK) != 0)
            throw UpdateFailure(Kind::Disk, QFile::decodeName(QByteArray::fromStdString(name))
                                                + QStringLiteral(": ")
                                                + QString::fromLocal8Bit(std::strerror(EACCES)));
    }
    checkCancel();
    checkStarts(folders.staged(), checks);
    return unreadable;
}

void SelfUpdate::startInstalledGame() noexcept
{
    try {
        startProgram(UpdateFolders(m_options.programFolder).program + u'/' + kGameFile);
    } catch (...) {
        // The player starts it as ever; the window has said what happened.
    }
}

void SelfUpdate::run()
{
    const UpdateFolders folders(m_options.programFolder);
    emit stepChanged(Step::Checking, QString());
    // Without the maker's key no release can be told from a forged one.
    if (m_options.trustedKey.bytes.size() != 32)
        throw UpdateFailure(Kind::NoKey);
    const InstalledVersion installed = installedVersion(folders.program);
    const WorkFolder work(folders);

    const QString versionFile = work.path() + QStringLiteral("/ver.tmp");
    download(installed.config.versionUrl, versionFile, false, kMaxVersionFileBytes);
    std::optional<QString> published;
    Version remote;
    try {
        published = remoteVersionTextOf(versionFile);
        remote = published ? parseVersion(*published) : installed.version;
    } catch (const UpdateFailure&) {
        throw;
    } catch (const std::exception&) {
        throw UpdateFailure(Kind::NotNewer, published.value_or(QString()), installed.text);
    }
    if (!published || compareVersions(remote, installed.version) <= 0)
        throw UpdateFailure(Kind::NotNewer, published.value_or(installed.text), installed.text);
    const QString version = *published;  // digits and dots only: parseVersion says so

    emit stepChanged(Step::Downloading, version);
    const QUrl base(installed.config.versionUrl);
    const QString archive = work.path() + u'/' + archiveName(version);
    const QString signature = work.path() + u'/' + signatureName(version);
    download(base.resolved(QUrl(archiveName(version))).toString(), archive, true,
             m_options.maxDownloadBytes);
    download(base.resolved(QUrl(signatureName(version))).toString(), signature, false,
             m_options.maxDownloadBytes);

    // Nothing downloaded is looked into before its signature is known to be good.
    emit stepChanged(Step::Verifying, version);
    if (!signatureMatches(archive, signature, m_options.trustedKey))
        throw UpdateFailure(Kind::Signature);
    QFile::remove(signature);

    emit stepChanged(Step::Unpacking, version);
    emit progress(0, 0);
    UnpackCallbacks callbacks;
    callbacks.cancelled = [this] {
        QCoreApplication::processEvents();
        if (m_options.checkpoint)
            m_options.checkpoint("unpacking");
        return m_cancelled.load();
    };
    unpackArchive(archive, folders.staged(), m_options.limits, callbacks);
    QFile::remove(archive);
    std::vector<std::string> unreadable;
    try {
        offThread("checking", [&] { unreadable = prepare(folders, remote); });
    } catch (const UpdateFailure& failure) {
        // The player is told which version failed and which one is kept.
        if (failure.kind() == Kind::NoStart)
            throw UpdateFailure(Kind::NoStart, version, installed.text);
        throw;
    }
    checkCancel();
    offThread("flushing", [&] { flushToDisk(folders.staged()); });
    checkCancel();

    // From here on the run goes to its end: Cancel no longer applies.
    m_swapping = true;
    emit stepChanged(Step::Installing, version);
    QCoreApplication::processEvents();
    if (m_options.checkpoint)
        m_options.checkpoint("swap");
    swapIn(folders);
    if (m_options.checkpoint)
        m_options.checkpoint("swapped");
    moveUnreadable(folders.staged(), folders.program, unreadable);

    emit stepChanged(Step::Starting, version);
    QCoreApplication::processEvents();
    try {
        startProgram(folders.program + u'/' + kGameFile);
    } catch (const std::exception&) {
        throw UpdateFailure(Kind::Start, version);
    }
}

}  // namespace quarlo::updater
