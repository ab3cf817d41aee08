// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// Update.exe: replaces the game in its own folder by the newest signed release.
#include "platform/leakcheck.h"
#include "platform/programfolder.h"
#include "update/httpdownload.h"
#include "updater/selfupdate.h"
#include "updater/trustedkey.h"
#include "updater/updatewindow.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>

#ifdef QUARLO_UPDATER_TEST_HOOKS
#include <QFile>

#include <csignal>
#include <cstdlib>

#include <unistd.h>

namespace {
// QUARLO_UPDATER_PAUSE="point:file": at that point, write the process id to the
// file and stop, so that a test can kill the updater exactly there. Only in the
// updater that the tests build.
void testCheckpoint(const char* point)
{
    const QString wanted = qEnvironmentVariable("QUARLO_UPDATER_PAUSE");
    const qsizetype colon = wanted.indexOf(u':');
    if (colon < 0 || wanted.left(colon) != QLatin1String(point))
        return;
    QFile file(wanted.mid(colon + 1));
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray::number(::getpid()));
    file.close();
    std::raise(SIGSTOP);
}
}  // namespace
#endif

namespace {

int run(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Linked in, not loaded: the module lies in the folder this program replaces.
    quarlo::useDownloadFunction(&quarlo::http::download);
    QApplication::setApplicationName(QStringLiteral("Quarlo"));
    QApplication::setOrganizationName(QStringLiteral("Vexa"));

    // Taken once: once the folders are swapped, this program's own file lies elsewhere.
    const QString folder = QCoreApplication::applicationDirPath();
    quarlo::setProgramFolder(folder);
    const quarlo::updater::UpdaterTexts texts(
        quarlo::updater::UpdaterTexts::playersLanguageFile(folder));

    quarlo::updater::SelfUpdate::Options options;
    options.programFolder = folder;
    // A malformed built-in key leaves an empty one, which no signature matches.
    options.trustedKey = quarlo::updater::parsePublicKey(QString::fromLatin1(quarlo::updater::kTrustedKey))
                             .value_or(quarlo::updater::PublicKey{});
#ifdef QUARLO_UPDATER_TEST_HOOKS
    options.checkpoint = testCheckpoint;
    // QUARLO_UPDATER_CHECK_SECONDS: a shorter wait for a game that never answers.
    if (const int seconds = qEnvironmentVariableIntValue("QUARLO_UPDATER_CHECK_SECONDS"); seconds > 0)
        options.checkSeconds = seconds;
#endif
    quarlo::updater::SelfUpdate update(options);
    quarlo::updater::UpdateWindow window(update, texts);
    window.show();
    bool started = false;
    QTimer::singleShot(0, &window, [&] {
        started = window.runUpdate();
        if (started)
            QApplication::exit(0);
    });
    const int status = QApplication::exec();
    return started ? status : 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    // For scripts/release: the key this program trusts, so that a release is never
    // signed with another. Empty when it was built without one.
    if (argc == 2 && std::strcmp(argv[1], "--public-key") == 0)
        return std::printf("%s\n", quarlo::updater::kTrustedKey) > 0 && std::fflush(stdout) == 0 ? 0 : 1;

    const int status = run(argc, argv);
    quarlo::platform::checkLeaksNow();
    return status;
}
