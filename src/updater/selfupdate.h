// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "updater/archive.h"
#include "updater/folders.h"
#include "updater/signature.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace quarlo::updater {

// The files a release publishes, in the folder of the published version file (the
// address on line 1 of Update.cfg): the archive of the whole program folder and its
// detached signature.
QString archiveName(const QString& versionText);    // "quarlo-2.0.1.tar.xz"
QString signatureName(const QString& versionText);  // "quarlo-2.0.1.tar.xz.sig"

// One run of the updater, from the published version to the new game started.
// Runs on the calling thread; the window's events keep running during the
// downloads and the unpacking, and the checks, the copies and the flush run on a
// thread of their own, so Cancel works until the swap begins.
class SelfUpdate : public QObject {
    Q_OBJECT
public:
    enum class Step { Checking, Downloading, Verifying, Unpacking, Installing, Starting };

    struct Options {
        QString programFolder;
        PublicKey trustedKey;
        UnpackLimits limits;
        qint64 maxDownloadBytes = 512LL * 1024 * 1024;
        // How long the new game may take to answer each check before the swap.
        int checkSeconds = 60;
        // Called at named points of the run ("swap", "swapped", ...); tests stop there.
        std::function<void(const char*)> checkpoint;
    };

    explicit SelfUpdate(Options options, QObject* parent = nullptr);

    // Runs every step. Throws UpdateFailure; the old program is then in place and
    // everything this run wrote is removed, except after the swap, where only
    // starting the new game failed (Start).
    void run();
    // Starts the game of the program folder: the old one, which the player left for
    // an update whose new game does not start (NoStart).
    void startInstalledGame() noexcept;
    // Asks the run to stop at its next chance; ignored once the swap has begun.
    void cancel() { m_cancelled = true; }
    bool cancellable() const { return !m_swapping; }

signals:
    void stepChanged(quarlo::updater::SelfUpdate::Step step, const QString& version);
    // Bytes done of the step's total; a total of 0 is unknown.
    void progress(qint64 done, qint64 total);

private:
    // At most `limit` bytes; a larger file is TooBig.
    void download(const QString& url, const QString& path, bool showProgress, qint64 limit);
    // Runs `work` on a thread of its own while the window's events go on.
    void offThread(const char* point, const std::function<void()>& work);
    std::vector<std::string> prepare(const UpdateFolders& folders, const Version& remote);
    void checkCancel() const;

    Options m_options;
    std::atomic<bool> m_cancelled = false;
    bool m_swapping = false;
};

}  // namespace quarlo::updater
