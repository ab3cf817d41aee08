// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "app/mainwindow.h"
#include "app/qtmodal.h"
#include "info/addresses.h"
#include "info/artwork.h"
#include "info/desktopurlopener.h"
#include "platform/programfolder.h"
#include "platform/quitsignals.h"
#ifdef QUARLO_SELF_UPDATE
#include "updater/folders.h"
#endif

#include <QApplication>
#include <QScreen>
#include <QStringList>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarlo"));
    QApplication::setOrganizationName(QStringLiteral("Vexa"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(quarlo::address::kAppId));
    QApplication::setWindowIcon(quarlo::programIcon(quarlo::programFolder()));
#ifdef QUARLO_SELF_UPDATE
    quarlo::updater::finishInterruptedUpdate(quarlo::programFolder());
#endif

    quarlo::QtModal modal;
    quarlo::installModal(&modal);
    quarlo::DesktopUrlOpener opener;
    quarlo::installUrlOpener(&opener);

    quarlo::MainWindow window(QApplication::arguments().mid(1).join(u' '));
    if (!window.main_Load())
        return 0;
    window.adjustSize();
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
    window.show();

    // Asked to end (kill, Ctrl+C, end of the session): close the window the
    // ordinary way, so that the settings are written.
    quarlo::platform::QuitSignals quitSignals;
    QObject::connect(&quitSignals, &quarlo::platform::QuitSignals::received, &window,
                     [&window] {
                         if (window.isVisible())
                             window.close();
                     });
    return QApplication::exec();
}
