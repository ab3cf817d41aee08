// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "app/mainwindow.h"
#include "lang/langtext.h"
#include "lang/langueform.h"
#include "failure/failure.h"
#include "support/configfolder.h"
#include "support/fixedrandom.h"
#include "support/fixtures.h"
#include "support/scriptedmodal.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace quarlo {
namespace {

// Builds a language file's bytes: a Main section with the menu, button, welcome and too-small and
// too-big texts, and a Langue section with the chooser's title and prompt, every line ending in
// "\r\n". Captions carry "&" before their access key.
QByteArray languageFile(const char* file, const char* tryCaption, const char* intro,
                        const char* small, const char* big, const char* title,
                        const char* prompt)
{
    return QByteArray("[Vexa - Quarlo - Main]\r\nFichier=") + file + "\r\nLancer=" + tryCaption
           + "\r\nTester=" + intro + "\r\nTpPt=" + small + "\r\nTpGd=" + big
           + "\r\n[Vexa - Quarlo - Langue]\r\nLangue=" + title + "\r\nSelLangue=" + prompt
           + "\r\n";
}

// Installed under kDefaultLanguage by the fixture, so its texts are the ones shown before any
// choice.
const QByteArray kFrench = languageFile("&Fichier", "&Essayer", "Bienvenue", "trop petit",
                                        "trop grand", "Langue", "Choisissez");
const QByteArray kEnglish = languageFile("&File", "&Try", "Welcome", "too small", "too big",
                                         "Language", "Choose");

QListWidget* list(Langueform* form)
{
    return form->findChild<QListWidget*>(QStringLiteral("List1"));
}

// Entries compared as a set.
QStringList entries(Langueform* form)
{
    QStringList names;
    for (int i = 0; i < list(form)->count(); ++i)
        names << list(form)->item(i)->text();
    std::sort(names.begin(), names.end());
    return names;
}

class LangueformTest : public ::testing::Test {
protected:
    // Only English and the default language are installed, so the chooser starts with exactly two
    // entries. The main window is loaded but never shown.
    LangueformTest()
    {
        folder.useLanguage(QStringLiteral("English"), kEnglish);
        folder.useLanguage(kDefaultLanguage, kFrench);
        window = std::make_unique<MainWindow>(
            AppContext::forThisProgram(),
            std::make_unique<test::FixedRandom>(std::deque<double>{0.5}));
        window->main_Load();
    }

    // The chooser on screen, or nullptr; a closed one is gone for good.
    Langueform* chooser()
    {
        // Flushing deferred deletions first means a chooser closed through deleteLater no longer
        // counts as found; at most one may exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto found = window->findChildren<Langueform*>(QStringLiteral("Langueform"));
        EXPECT_LE(found.size(), 1);
        return found.isEmpty() ? nullptr : found.front();
    }
    // EXPECT rather than ASSERT lets the helper return nullptr, which callers check before use.
    Langueform* openChooser()
    {
        window->findChild<QAction*>(QStringLiteral("Langue1"))->trigger();
        Langueform* form = chooser();
        EXPECT_NE(form, nullptr);
        EXPECT_TRUE(form && form->isVisible());
        return form;
    }
    static void clickEntry(Langueform* form, const QString& name)
    {
        QListWidget* l = list(form);
        const auto items = l->findItems(name, Qt::MatchExactly);
        // Exactly one exact match is required; an ASSERT here ends only this helper. The click
        // lands on the item's centre in viewport coordinates.
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(items[0]).center());
    }

    // Types the value into Text2 and clicks Command1, as a player makes a guess.
    void guess(const char* value)
    {
        auto* text2 = window->findChild<QLineEdit*>(QStringLiteral("Text2"));
        text2->setText(QString::fromLatin1(value));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Command1")),
                          Qt::LeftButton);
    }
    QString fileMenu() { return window->findChild<QMenu*>(QStringLiteral("Fichiers"))->title(); }
    QString tryButton()
    {
        return window->findChild<QPushButton*>(QStringLiteral("Command1"))->text();
    }

    test::ProgramFolder folder;
    test::ScriptedModal modal;
    std::unique_ptr<MainWindow> window;
};

TEST_F(LangueformTest, OpensGreenWithTheTextsAndChoosesNothingByItself)
{
    // A guess of 2 adds "2 trop petit" to the history, by which later checks tell whether the
    // history was reset.
    guess("2");
    Langueform* form = openChooser();
    ASSERT_NE(form, nullptr);
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form));

    EXPECT_EQ(form->windowTitle(), QStringLiteral("Langue"));
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
              QStringLiteral("Choisissez"));
    EXPECT_EQ(entries(form), (QStringList{QStringLiteral("English"), QStringLiteral("Francais")}));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(form->windowRole(), QStringLiteral("quarlo-languages"));
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
    EXPECT_EQ(form->size(), QSize(108, 178));
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(0, 128, 0));
    EXPECT_EQ(list(form)->geometry(), QRect(8, 48, 89, 121));

    // Showing and focusing the list selected nothing, so nothing was applied.
    EXPECT_TRUE(list(form)->selectedItems().isEmpty());
    // Settings, history and message boxes all unchanged show that opening the chooser applied
    // nothing.
    EXPECT_EQ(window->settings().Language, kDefaultLanguage);
    EXPECT_EQ(test::shownHistory(*window), QStringLiteral("Bienvenue\n2 trop petit"));
    EXPECT_TRUE(modal.boxes.isEmpty());
}

// A screen reader names the window and the list: Qt alone gives a filler and an
// unnamed list. The list's name follows the language.
TEST_F(LangueformTest, AssistiveTechnologySeesADialogAndAListNamedByItsCaption)
{
    Langueform* form = openChooser();
    ASSERT_NE(form, nullptr);
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(form);
    EXPECT_EQ(dialog->role(), QAccessible::Dialog);
    EXPECT_EQ(dialog->text(QAccessible::Name), QStringLiteral("Langue"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(list(form))->text(QAccessible::Name),
              QStringLiteral("Choisissez"));
    // Choosing English closes the chooser, so it is opened again to read the list's name in the
    // new language.
    clickEntry(form, QStringLiteral("English"));
    form = openChooser();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(list(form))->text(QAccessible::Name),
              QStringLiteral("Choose"));
}

TEST_F(LangueformTest, AChoiceDuringAGameRecaptionsAndTheGameGoesOn)
{
    guess("2");
    // The secret is kept to show that recaptioning does not start a new game.
    const double secret = window->game().Secret;
    clickEntry(openChooser(), QStringLiteral("English"));

    EXPECT_EQ(chooser(), nullptr) << "the chooser closes after a choice";
    EXPECT_EQ(window->settings().Language, QStringLiteral("English"));
    // LanguageFile now names the chosen language's file in the program folder.
    EXPECT_EQ(LanguageFile, folder.file(QStringLiteral("Langues/English.lng")));
    EXPECT_EQ(fileMenu(), QStringLiteral("&File"));
    EXPECT_EQ(tryButton(), QStringLiteral("&Try"));
    // The history restarts with the new welcome alone; the earlier guess is no longer shown.
    EXPECT_EQ(test::shownHistory(*window), QStringLiteral("Welcome"));

    guess("7");
    EXPECT_EQ(test::shownHistory(*window), QStringLiteral("Welcome\n7 too big"));
    // Tries reaching 2 counts the guess made before the change along with this one.
    EXPECT_EQ(window->game().Tries, 2);
    EXPECT_EQ(window->game().Secret, secret);
    EXPECT_TRUE(modal.boxes.isEmpty());
}

TEST_F(LangueformTest, ChoosingTheLanguageInUseStillResetsTheHistory)
{
    guess("2");
    // Choosing the language already in use still clears the history, while the one guess made
    // still counts.
    clickEntry(openChooser(), kDefaultLanguage);
    EXPECT_EQ(chooser(), nullptr);
    EXPECT_EQ(fileMenu(), QStringLiteral("&Fichier"));
    EXPECT_EQ(test::shownHistory(*window), QStringLiteral("Bienvenue"));
    EXPECT_EQ(window->game().Tries, 1);
}

TEST_F(LangueformTest, AnArrowKeyChoosesTheFirstLanguage)
{
    Langueform* form = openChooser();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    EXPECT_TRUE(list(form)->hasFocus());
    // The first row is read rather than named, since whichever language sorts first is the one
    // chosen.
    const QString first = list(form)->item(0)->text();
    // Down on a list with nothing selected moves to its first row, and that move alone applies the
    // choice and closes the chooser.
    QTest::keyClick(list(form), Qt::Key_Down);
    EXPECT_EQ(chooser(), nullptr);
    EXPECT_EQ(window->settings().Language, first);
    EXPECT_EQ(LanguageFile, folder.file(QStringLiteral("Langues/") + first + ".lng"));
}

TEST_F(LangueformTest, OpenTwiceShowsOneWindowAndTheCloseBoxChangesNothing)
{
    guess("2");
    Langueform* form = openChooser();
    // A file written while the chooser is open is not listed when it is opened again, which shows
    // the same window was only brought forward.
    test::writeFile(folder.file(QStringLiteral("Langues/Deutsch.lng")), kEnglish);
    EXPECT_EQ(openChooser(), form) << "brought forward, not loaded again";
    EXPECT_EQ(list(form)->count(), 2);

    const QString history = test::shownHistory(*window);
    // The close box is not a choice: language, file, history and menu stay as they were.
    form->close();
    EXPECT_EQ(chooser(), nullptr);
    EXPECT_EQ(window->settings().Language, kDefaultLanguage);
    EXPECT_EQ(LanguageFile, folder.file(QStringLiteral("Langues/Francais.lng")));
    EXPECT_EQ(test::shownHistory(*window), history);
    EXPECT_EQ(fileMenu(), QStringLiteral("&Fichier"));

    // Reopening after a close lists three entries, the new file included.
    EXPECT_EQ(list(openChooser())->count(), 3) << "each opening lists the folder anew";
}

TEST_F(LangueformTest, AnEmptyFolderListsNothingAndAMissingOneIsReported)
{
    const QString langues = folder.file(QStringLiteral("Langues"));
    // An emptied folder gives no entries and raises no message.
    for (const QString& name : QDir(langues).entryList(QDir::Files))
        QFile::remove(langues + u'/' + name);
    Langueform* form = openChooser();
    EXPECT_EQ(list(form)->count(), 0);
    EXPECT_TRUE(modal.boxes.isEmpty());
    form->close();

    // With no folder at all, one message is raised, answered by the "No" queued before opening,
    // and the chooser still opens, empty.
    QDir(langues).removeRecursively();
    modal.answer(box::kAnswerNo);
    form = openChooser();
    ASSERT_EQ(modal.boxes.size(), 1);
    EXPECT_TRUE(modal.boxes[0].prompt.contains(QStringLiteral("ID : 21\r\n")));
    EXPECT_TRUE(modal.boxes[0].prompt.contains(QStringLiteral("76")));
    EXPECT_TRUE(form->isVisible()) << "the window opens with what was done";
    EXPECT_EQ(list(form)->count(), 0);
}

// Standing alone, with a main window whose captioning fails.
TEST(Langueform, AFailedChoiceIsReportedAndEnterTriesAgain)
{
    // The chooser is built directly, with a callback in place of the main window's captioning that
    // throws on its first call only.
    test::ProgramFolder folder;
    test::ScriptedModal modal;
    folder.useLanguage(QStringLiteral("English"), kEnglish);
    // The form writes the chosen language into this settings object, as the check after the
    // failure shows.
    Settings settings{kDefaultLanguage, 11, false};
    int captionings = 0;
    auto* form = new Langueform(settings, folder.path(), [&] {
        if (++captionings == 1)
            throw Failure(err::kFileNotFound);
    });
    // QPointer turns null once the form is deleted, which the last check relies on.
    QPointer<Langueform> alive(form);
    form->show();

    modal.answer(box::kAnswerNo);
    // This first choice makes the callback throw: one message appears, the window stays open, and
    // the language already written to settings remains.
    QTest::keyClick(list(form), Qt::Key_Down);
    ASSERT_EQ(modal.boxes.size(), 1);
    EXPECT_TRUE(modal.boxes[0].prompt.contains(QStringLiteral("ID : 22\r\n")));
    EXPECT_TRUE(form->isVisible()) << "the window stays open";
    EXPECT_EQ(settings.Language, QStringLiteral("English")) << "steps done before stay done";

    // Return retries the choice: the callback runs a second time without throwing, no further
    // message appears, and the form is deleted once deferred deletions are flushed.
    QTest::keyClick(list(form), Qt::Key_Return);
    EXPECT_EQ(captionings, 2);
    EXPECT_EQ(modal.boxes.size(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "closed and deleted after the choice";
}


// Collation follows the locale: "Lang9" sorts before "Lang10", and lower-case "espanol" falls
// between "Deutsch" and "Lang9" rather than after every capital.
TEST(SortedForReading, FollowsTheReadersAlphabet)
{
    const QStringList names{QStringLiteral("Zulu"), QStringLiteral("Ångström"),
                            QStringLiteral("espanol"), QStringLiteral("Deutsch"),
                            QStringLiteral("Lang10"), QStringLiteral("Lang9")};
    const std::pair<QLocale, QStringList> cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates),
         {"Ångström", "Deutsch", "espanol", "Lang9", "Lang10", "Zulu"}},
        // Swedish puts Å after Z.
        {QLocale(QLocale::Swedish, QLocale::Sweden),
         {"Deutsch", "espanol", "Lang9", "Lang10", "Zulu", "Ångström"}},
    };
    for (const auto& [locale, expected] : cases) {
        SCOPED_TRACE(locale.name().toStdString());
        EXPECT_EQ(sortedForReading(names, locale), expected);
    }
}

TEST_F(LangueformTest, ListsSortedTakesTheFocusFitsItsEntriesAndEscapeChoosesNothing)
{
    // Four more languages, each with the English texts, make six entries to sort and fit.
    for (const char* name : {"Portugues", "Deutsch", "Italiano", "Espanol"})
        folder.useLanguage(QString::fromLatin1(name), kEnglish);
    folder.selectLanguage(kDefaultLanguage);
    guess("2");
    const QString history = window->historyText();

    Langueform* form = openChooser();
    ASSERT_NE(form, nullptr);
    // Opened from the menu, the chooser's list has the keyboard once the window is
    // active (its activation under a window manager is checked end-to-end).
    EXPECT_EQ(form->focusWidget(), list(form));

    QStringList shown;
    for (int i = 0; i < list(form)->count(); ++i)
        shown << list(form)->item(i)->text();
    // Compared in shown order, unlike entries(), which sorts its result.
    EXPECT_EQ(shown, (QStringList{"Deutsch", "English", "Espanol", "Francais", "Italiano",
                                  "Portugues"}));
    // Every entry shows whole, without scrolling.
    const QRect viewport = list(form)->viewport()->rect();
    // Each item's rectangle inside the viewport means none needs scrolling to be seen.
    for (int i = 0; i < list(form)->count(); ++i)
        EXPECT_TRUE(viewport.contains(list(form)->visualItemRect(list(form)->item(i)))) << i;
    EXPECT_LE(list(form)->geometry().bottom(), form->height());

    // Escape closes without a choice, leaving language and history untouched.
    QTest::keyClick(list(form), Qt::Key_Escape);
    EXPECT_EQ(chooser(), nullptr) << "Escape closes";
    EXPECT_EQ(window->settings().Language, kDefaultLanguage);
    EXPECT_EQ(window->historyText(), history) << "nothing chosen";
}

TEST_F(LangueformTest, TheChoiceSurvivesARestartThroughTheSettingsFile)
{
    // With no settings file the main window starts from first-run defaults; unlike the fixture's,
    // this one is built with the default constructor.
    test::ConfigFolder config;  // no settings file yet: the first run's defaults
    window = std::make_unique<MainWindow>();
    ASSERT_TRUE(window->main_Load());
    clickEntry(openChooser(), QStringLiteral("English"));
    // Closing runs the ordinary shutdown, which writes the settings read back below.
    window->close();  // the ordinary shut-down writes the settings

    // Clearing LanguageFile makes the second load set it afresh, so the check below sees what was
    // read back from the settings.
    LanguageFile.clear();
    window = std::make_unique<MainWindow>();
    ASSERT_TRUE(window->main_Load());
    EXPECT_EQ(window->settings().Language, QStringLiteral("English"));
    EXPECT_EQ(LanguageFile, languageFilePath(folder.path(), QStringLiteral("English")));
    EXPECT_EQ(fileMenu(), QStringLiteral("&File"));
    EXPECT_EQ(test::shownHistory(*window), QStringLiteral("Welcome"));
    EXPECT_TRUE(modal.boxes.isEmpty());
}

}  // namespace
}  // namespace quarlo
