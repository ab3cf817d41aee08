// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "report/reportrequest.h"
#include "support/fixtures.h"
#include "support/httpserver.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quarlo {
namespace {

// reportQuery builds the pairs acces, prog and bug; whatever the description and source hold,
// decoding gives back exactly three pairs, so characters such as &, =, #, + and % inside values
// must be percent-encoded.
TEST(ReportQuery, CarriesTheReportWhateverTheDescriptionHolds)
{
    const struct {
        const char* name;
        PendingError error;
        short procedure;
        // The expected report text, with its parts joined by <br /> and ending in a version line;
        // stored as UTF-8 so the degree sign and accents compare correctly.
        const char* bug;  // UTF-8
    } cases[] = {
        {"plain", {53, "File not found", "Quarlo"}, 18,
         "Erreur n°53<br />Description : File not found<br />Source : Quarlo<br />ID : 18"
         "<br />Version : 2.0.0.1"},
        {"query delimiters", {5, "a & b #c =d +e %41 ?f", "x&acces=FAKE"}, 0,
         "Erreur n°5<br />Description : a & b #c =d +e %41 ?f<br />Source : x&acces=FAKE"
         "<br />ID : 0<br />Version : 2.0.0.1"},
        {"line breaks and accents", {-3, "ligne\r\nsuivante \u00e9t\u00e9", "Quarlo"}, 33,
         "Erreur n°-3<br />Description : ligne\r\nsuivante été<br />Source : Quarlo<br />ID : 33"
         "<br />Version : 2.0.0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString query = reportQuery(QStringLiteral("VXQR"), c.error, c.procedure);
        // Decoding the query and comparing pairs proves each value round-trips, without depending
        // on the exact encoding chosen.
        const auto pairs = test::decodeQuery(query.toLatin1());
        ASSERT_EQ(pairs.size(), 3) << query.toStdString();
        EXPECT_EQ(pairs[0], std::pair(QStringLiteral("acces"), QStringLiteral("VXQR")));
        EXPECT_EQ(pairs[1], std::pair(QStringLiteral("prog"), QStringLiteral("Quarlo v2")));
        EXPECT_EQ(pairs[2].first, QStringLiteral("bug"));
        EXPECT_EQ(pairs[2].second, QString::fromUtf8(c.bug));
        // A raw space or plus would be ambiguous once decoded, and a raw '#' would cut the rest
        // off as a fragment.
        EXPECT_FALSE(query.contains(u' ') || query.contains(u'#') || query.contains(u'+'));
    }
}

// readReportTarget reads Url and Acces from the [Report] section of Report.cfg in the given
// folder; a missing file, a missing key, an empty Acces or keys under another section all give no
// target.
TEST(ReportTarget, NeedsBothKeys)
{
    const struct {
        const char* name;
        const char* content;  // nullptr: no file
        bool complete;
    } cases[] = {
        {"complete", "[Report]\r\nUrl=http://127.0.0.1/bug.php\r\nAcces=ABCD\r\n", true},
        {"no file", nullptr, false},
        {"no Url", "[Report]\r\nAcces=ABCD\r\n", false},
        {"no Acces", "[Report]\r\nUrl=http://127.0.0.1/bug.php\r\n", false},
        {"empty Acces", "[Report]\r\nUrl=http://127.0.0.1/bug.php\r\nAcces=\r\n", false},
        {"other section", "[Update]\r\nUrl=http://127.0.0.1/bug.php\r\nAcces=ABCD\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so one case's Report.cfg cannot leak into the next.
        QTemporaryDir dir;
        if (c.content)
            test::writeFile(dir.filePath(QStringLiteral("Report.cfg")), c.content);
        const auto target = readReportTarget(dir.path());
        EXPECT_EQ(target.has_value(), c.complete);
        if (target) {
            EXPECT_EQ(target->url, QStringLiteral("http://127.0.0.1/bug.php"));
            EXPECT_EQ(target->access, QStringLiteral("ABCD"));
        }
    }
}

TEST(ReportTarget, ShippedFileSendsOverHttpsWithAFourLetterCode)
{
    // This reads the Report.cfg shipped in the source data folder, not a file written by the test.
    const auto target = readReportTarget(QStringLiteral(QUARLO_SOURCE_DATA_DIR));
    ASSERT_TRUE(target.has_value());
    EXPECT_TRUE(target->url.startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(target->url.endsWith(QStringLiteral("/bug.php")));
    // The access code must be exactly four characters, and the loop below checks that each one is
    // a letter.
    EXPECT_EQ(target->access.size(), 4);
    for (QChar ch : target->access)
        EXPECT_TRUE(ch.isLetter());
}

}  // namespace
}  // namespace quarlo
