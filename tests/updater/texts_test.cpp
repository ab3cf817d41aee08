// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// The updater's texts: every shipped language has them; a file without them shows English.
#include "platform/profile.h"
#include "support/fixtures.h"
#include "updater/texts.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quarlo {
namespace {

using updater::UpdateFailure;
using updater::UpdaterTexts;
using Kind = UpdateFailure::Kind;

TEST(UpdaterTexts, EveryShippedLanguageHasEveryKey)
{
    // QUARLO_SOURCE_DATA_DIR is the source tree's data folder, so the languages checked are those
    // shipped.
    const QDir dir(QStringLiteral(QUARLO_SOURCE_DATA_DIR "/Langues"));
    const QStringList files = dir.entryList({QStringLiteral("*.lng")}, QDir::Files);
    // At least six files are required, so a wrong folder with no languages cannot pass the loop
    // vacuously.
    ASSERT_GE(files.size(), 6);
    for (const QString& name : files) {
        for (const QString& key : UpdaterTexts::keys()) {
            SCOPED_TRACE((name + u' ' + key).toStdString());
            const QString value = platform::readProfileString(updater::kUpdaterSection, key, {},
                                                              dir.filePath(name));
            EXPECT_FALSE(value.isEmpty());
            // A language must have a "%1" place exactly where the English text from an
            // UpdaterTexts with no file has one. Otherwise a filled-in detail would be lost or
            // shown raw.
            EXPECT_EQ(value.contains(QStringLiteral("%1")),
                      UpdaterTexts(QString()).text(key.toLatin1().constData(), QStringLiteral("%1"))
                          .contains(QStringLiteral("%1")))
                << "the same places to fill as in English";
        }
    }
}

TEST(UpdaterTexts, AFileWithoutTheSectionShowsEnglish)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Klingon.lng"));
    // UpdateTitre sits in the Main section and only Annuler in the update section. So "Titre" must
    // fall back to English, and keys from other sections do not count.
    test::writeFile(file, "[Vexa - Quarlo - Main]\r\nUpdateTitre=x\r\n"
                          "[Vexa - Quarlo - Update]\r\nAnnuler=Qil\r\n");
    const UpdaterTexts texts(file);
    EXPECT_EQ(texts.text("Annuler"), "Qil");
    EXPECT_EQ(texts.text("Titre"), "Quarlo update");
    // A language file that does not exist gives the English texts, here "Close".
    EXPECT_EQ(UpdaterTexts(dir.filePath(QStringLiteral("missing.lng"))).text("Fermer"), "Close");
}

TEST(UpdaterTexts, FailuresSayWhyAndWhetherTheGameChanged)
{
    const UpdaterTexts english{QString()};
    struct Case {
        UpdateFailure failure;
        QString expected;
    };
    // Failures that left the game alone end with this sentence. The Start case installed the new
    // version, so its text lacks it.
    const QString unchanged = QStringLiteral("\n\nThe installed version of Quarlo has not been changed.");
    const QList<Case> cases{
        {UpdateFailure(Kind::NotNewer, "2.0.1", "2.0.2"),
         "The published version 2.0.1 is not newer than the installed version 2.0.2." + unchanged},
        // A detail that looks like a place to fill stays as it is.
        {UpdateFailure(Kind::Unsafe, "../%2"),
         "The downloaded update holds a file that would land outside the game's folder: ../%2"
             + unchanged},
        {UpdateFailure(Kind::Server, "503", "quarlo-2.0.2.tar.xz.sig"),
         "The server did not give quarlo-2.0.2.tar.xz.sig: it answered with error 503." + unchanged},
        {UpdateFailure(Kind::Start, "2.0.2"),
         "Version 2.0.2 is installed, but it could not be started. Please start Quarlo again."},
    };
    // Details fill the places in order. "../%2" must appear literally, not be filled again with
    // the second detail.
    for (const Case& c : cases)
        EXPECT_EQ(english.failure(c.failure), c.expected);
}

}  // namespace
}  // namespace quarlo
