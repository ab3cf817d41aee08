// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "app/appcontext.h"
#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/qtmodal.h"
#include "info/addresses.h"
#include "info/artwork.h"
#include "info/desktopurlopener.h"
#include "widgets/toolwindow.h"
#include "report/reporterror.h"
#include "platform/leakcheck.h"
#include "platform/quitsignals.h"
#ifdef QUARLO_SELF_UPDATE
#include "updater/folders.h"
#endif

#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

#ifdef QUARLO_SELF_UPDATE
constexpr bool kWritesBesideProgram = true;
#else
// A distribution package: the package manager owns the program's folder.
constexpr bool kWritesBesideProgram = false;
#endif

// A box asked for during the check is a failure of the start.
class CountingModal final : public quarlo::Modal {
public:
    int messageBox(const QString&, int, const QString&) override
    {
        ++boxes;
        return quarlo::box::kAnswerNo;
    }
    std::optional<QString> openFileName(const quarlo::FileDialogRequest&) override { return {}; }
    std::optional<QString> saveFileName(const quarlo::FileDialogRequest&) override { return {}; }
    int boxes = 0;
};

// "quarlo --check": the updater asks it of a new game before it replaces the old
// one. The start of the game without showing anything or writing anything; 0 when
// the window was built without a failure.
int check(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarlo"));
    QApplication::setOrganizationName(QStringLiteral("Vexa"));
    const quarlo::AppContext context = quarlo::AppContext::forThisProgram(QString(), kWritesBesideProgram);
    quarlo::installReportError(context.programFolder, context.filesFolder);
    CountingModal modal;
    quarlo::installModal(&modal);
    quarlo::MainWindow window(context);
    const bool loaded = window.checkLoad();
    quarlo::installModal(nullptr);
    return loaded && modal.boxes == 0 ? 0 : 1;
}

int run(int argc, char* argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--check") == 0)
        return check(argc, argv);
    if (const std::optional<int> exitCode = quarlo::answerInformationOptions(argc, argv))
        return *exitCode;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarlo"));
    QApplication::setOrganizationName(QStringLiteral("Vexa"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(quarlo::address::kAppId));
    bool readable = true;
    const QString commandLine = quarlo::commandLineOf(argc, argv, &readable);
    quarlo::AppContext context = quarlo::AppContext::forThisProgram(commandLine, kWritesBesideProgram);
    context.commandLineReadable = readable;
    QApplication::setWindowIcon(quarlo::programIcon(context.programFolder));
#ifdef QUARLO_SELF_UPDATE
    quarlo::updater::finishInterruptedUpdate(context.programFolder);
#endif

    quarlo::installReportError(context.programFolder, context.filesFolder);
    quarlo::holdReports();
    quarlo::QtModal modal;
    quarlo::installModal(&modal);
    quarlo::DesktopUrlOpener opener;
    quarlo::installUrlOpener(&opener);

    quarlo::MainWindow window(context);

    // Asked to end (kill, Ctrl+C, end of the session): close the window the
    // ordinary way, so that the settings are written. Before the window shows (the
    // update check may wait on a server), the request under way ends at once, the
    // start-up goes on without it, and the program ends there.
    quarlo::platform::QuitSignals quitSignals;
    bool endAsked = false;
    QObject::connect(&quitSignals, &quarlo::platform::QuitSignals::received, &window,
                     [&window, &endAsked] {
                         if (window.isVisible()) {
                             window.close();
                         } else if (!endAsked) {
                             endAsked = true;
                             QCoreApplication::exit(0);  // ends every local event loop
                         }
                     });
    if (!window.main_Load())
        return 0;
    if (endAsked) {
        window.close();
        return 0;
    }
    window.adjustSize();
    quarlo::centreOnScreen(&window, nullptr);
    window.show();
    quarlo::sendHeldReports();
    return QApplication::exec();
}

}  // namespace

int main(int argc, char* argv[])
{
    // The last resort for what nothing else can take at start (no file descriptor or
    // memory left): a message and an exit, not an abort.
    try {
        const int status = run(argc, argv);
        quarlo::platform::checkLeaksNow();
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quarlo: cannot start: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "quarlo: cannot start\n");
    }
    return 1;
}
