// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "platform/quitsignals.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

namespace quarlo {
namespace {

TEST(QuitSignalsTest, EachSignalArrivesOnTheEventLoop)
{
    // Each signal gets a fresh QuitSignals; delivery reaches the event loop later, so the spy
    // waits up to ten seconds for received to carry the signal number.
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        platform::QuitSignals quitSignals;
        QSignalSpy spy(&quitSignals, &platform::QuitSignals::received);
        std::raise(number);
        ASSERT_TRUE(spy.wait(10000));
        ASSERT_EQ(spy.size(), 1);
        EXPECT_EQ(spy[0][0].toInt(), number);
    }
}

TEST(QuitSignalsDeathTest, ASecondSignalEndsTheProgramAtOnce)
{
    // The threadsafe style runs the death test in a newly started copy of the test binary instead
    // of forking the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // exit(0) must never be reached: KilledBySignal(SIGTERM) holds only if the first SIGTERM is
    // caught and the second is not.
    EXPECT_EXIT(
        {
            platform::QuitSignals quitSignals;
            std::raise(SIGTERM);
            std::raise(SIGTERM);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
}  // namespace quarlo
