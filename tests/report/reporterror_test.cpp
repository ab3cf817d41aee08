// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "failure/procedures.h"
#include "report/reporterror.h"
#include "failure/trap.h"
#include "support/fixtures.h"
#include "support/scriptedmodal.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace quarlo {
namespace {

// MsgErreur becomes the box title and Bug1 to Bug5 the labels and closing lines of the prompt; the
// quotes keep each label's trailing space.
const QByteArray kReportTexts =
    "[Vexa - Quarlo - Main]\r\n"
    "MsgErreur=Error\r\n"
    "Bug1=\"Number: \"\r\n"
    "Bug2=\"Description: \"\r\n"
    "Bug3=\"Source: \"\r\n"
    "Bug4=Something went wrong.\r\n"
    "Bug5=Send the report?\r\n";

// Every test gets a fresh program folder and a modal that records each box and answers with the
// value queued by answer.
class ReportErrorTest : public ::testing::Test {
protected:
    test::ProgramFolder folder;
    test::ScriptedModal modal;
};

TEST_F(ReportErrorTest, ShowsTheLocalizedReportNamingTheProcedure)
{
    folder.useLanguage(QStringLiteral("Test"), kReportTexts);
    modal.answer(box::kAnswerNo);
    // trap runs the body, catches the Failure and reports it under OpenGame, whose procedure
    // number appears as the ID line, here 18.
    trap(proc::OpenGame, [] { throw Failure(err::kFileNotFound); });

    ASSERT_EQ(modal.boxes.size(), 1);
    EXPECT_EQ(modal.boxes[0].style, 20);
    EXPECT_EQ(modal.boxes[0].title, QStringLiteral("Error [BUG]"));
    EXPECT_EQ(modal.boxes[0].prompt,
              QStringLiteral("Number: 53\r\n"
                             "Description: File not found\r\n"
                             "Source: Quarlo\r\n"
                             "ID : 18\r\n"
                             "Something went wrong.\r\n"
                             "\r\n"
                             "Send the report?"));
}

TEST_F(ReportErrorTest, WithoutTextsTheNumbersStillShow)
{
    // With a language that has no file every text is empty: the title keeps only " [BUG]", each
    // line shows just its value, and the empty closing texts leave three bare line ends.
    folder.selectLanguage(QStringLiteral("Missing"));
    modal.answer(box::kAnswerNo);
    trap(proc::Command1_Click, [] { throw Failure(err::kOverflow); });
    ASSERT_EQ(modal.boxes.size(), 1);
    EXPECT_EQ(modal.boxes[0].title, QStringLiteral(" [BUG]"));
    EXPECT_EQ(modal.boxes[0].prompt,
              QStringLiteral("6\r\nOverflow\r\nQuarlo\r\nID : 4\r\n\r\n\r\n"));
}

TEST_F(ReportErrorTest, NothingPendingShowsNothing)
{
    // A report with nothing pending, and a trap whose body does not throw, must both leave the
    // modal untouched.
    ReportError(proc::main_Load);
    trap(proc::main_Load, [] {});
    EXPECT_TRUE(modal.boxes.isEmpty());
}

// What No sends (nothing) is checked against a real server in reportsend_test.cpp.
TEST_F(ReportErrorTest, TrapGivesTheFallbackAfterTheReport)
{
    modal.answer(box::kAnswerNo);
    // When the body throws, trapOr shows the report box first and then returns the given fallback
    // instead of a value from the body.
    const QString answer = trapOr(proc::ReadIni, QStringLiteral("fallback"), []() -> QString {
        throw Failure(err::kTypeMismatch);
    });
    EXPECT_EQ(answer, QStringLiteral("fallback"));
    EXPECT_EQ(modal.boxes.size(), 1);
}

TEST(Describe, MapsStandardFailuresToNumbers)
{
    using std::filesystem::filesystem_error;
    // describe turns an exception pointer into a number and description: filesystem errors map by
    // their error code, bad_alloc maps to out of memory, other standard exceptions keep their
    // what() text, and a null pointer gives 0.
    const auto number = [](auto error) { return describe(std::make_exception_ptr(error)).number; };
    EXPECT_EQ(number(filesystem_error("x", std::make_error_code(std::errc::no_such_file_or_directory))),
              err::kFileNotFound);
    EXPECT_EQ(number(filesystem_error("x", std::make_error_code(std::errc::permission_denied))),
              err::kPermissionDenied);
    EXPECT_EQ(number(filesystem_error("x", std::make_error_code(std::errc::no_space_on_device))),
              err::kDiskFull);
    EXPECT_EQ(number(std::bad_alloc()), err::kOutOfMemory);
    EXPECT_EQ(describe(std::make_exception_ptr(std::logic_error("odd"))).description,
              QStringLiteral("odd"));
    EXPECT_EQ(describe(nullptr).number, 0);
}

// Each entry's number must equal its index, so the table's order matches the procedure numbers
// shown as ID in reports.
TEST(Procedures, NumberedZeroTo33InOrder)
{
    for (size_t i = 0; i < kProcedures.size(); ++i)
        EXPECT_EQ(kProcedures[i].number, short(i)) << kProcedures[i].procedure;
}

}  // namespace
}  // namespace quarlo
