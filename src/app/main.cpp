// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "app/appcontext.h"
#include "app/mainwindow.h"
#include "app/qtmodal.h"
#include "info/addresses.h"
#include "info/artwork.h"
#include "info/desktopurlopener.h"
#include "report/reporterror.h"
#include "platform/quitsignals.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarlo"));
    QApplication::setOrganizationName(QStringLiteral("Vexa"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(quarlo::address::kAppId));
    const quarlo::AppContext context =
        quarlo::AppContext::forThisProgram(QApplication::arguments().mid(1).join(u' '));
    QApplication::setWindowIcon(quarlo::programIcon(context.programFolder));

    quarlo::installReportError(context.programFolder, context.filesFolder);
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
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
    window.show();
    return QApplication::exec();
}
