// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#ifdef QUARLO_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif
#ifdef QUARLO_TEST_REPORT
#include "failure/trap.h"
#include "platform/programfolder.h"
#include "report/reporterror.h"
#endif

#include "platform/leakcheck.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every test runs inside an application (offscreen unless the caller chose a
// platform), with a fixed locale for number texts, and with a configuration folder
// of its own: no test reads or writes the user's settings. Where the error report
// is linked, failures are reported with it, from the program folder of the moment.
int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int status = 1;
    {
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        TestApplication app(argc, argv);
        QLocale::setDefault(QLocale::c());
#ifdef QUARLO_TEST_REPORT
        quarlo::installReporter([](short procedure) {
            quarlo::setReportFolders(quarlo::programFolder(), quarlo::programFolder());
            quarlo::ReportError(procedure);
        });
#endif
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    quarlo::platform::checkLeaksNow();
    return status;
}
