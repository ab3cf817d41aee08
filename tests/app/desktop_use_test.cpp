// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// The main window as a desktop player meets it: where the focus goes, which keys
// press the try button, texts shown as written, what a screen reader hears, Qt's
// own texts in the game's language, and the language of a first run.
#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/qtmodal.h"
#include "historybox/historybox.h"
#include "widgets/colours.h"
#include "lang/langtext.h"
#include "support/configfolder.h"
#include "support/fixedrandom.h"
#include "support/fixtures.h"
#include "support/scriptedmodal.h"

#include <QAccessible>
#include <QAction>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace quarlo {
namespace {

const QByteArray kDesktopUseTexts =
    "[Vexa - Quarlo - Main]\r\n"
    "Essayer=<b>&Guess</b>:\r\nTester=<h1>Intro</h1>\r\nLancer=&Try\r\n"
    "Msg1=<i>Type</i> a number\r\nMsgErreur=Error\r\nTpGd=<b>big</b>\r\nTpPt=small\r\n"
    "Gagne=Won in\r\nCoups=tries.\r\nNewGame2=New game\r\n"
    "[Vexa - Quarlo - Desktop]\r\nHistory=History\r\nHistoryHelp=The lines\r\n"
    "EntryHelp=Type here\r\n";

class DesktopUseTest : public ::testing::Test {
protected:
    DesktopUseTest()
    {
        folder.useLanguage(kDefaultLanguage, kDesktopUseTexts);
        window = std::make_unique<MainWindow>(
            AppContext::forThisProgram(),
            std::make_unique<test::FixedRandom>(std::deque<double>{0.5}));
    }
    ~DesktopUseTest() override { LanguageFile.clear(); }

    template <class T>
    T* child(const char* name)
    {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* entry() { return child<QLineEdit>("Text2"); }
    QPushButton* tryButton() { return child<QPushButton>("Command1"); }
    HistoryBox* history() { return child<HistoryBox>("Text1"); }

    void showActive()
    {
        ASSERT_TRUE(window->main_Load());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    test::ProgramFolder folder;
    test::ScriptedModal modal;
    std::unique_ptr<MainWindow> window;
};

TEST_F(DesktopUseTest, EveryWayOfPressingTryJudgesAndGivesTheFocusBackToTheEntry)
{
    showActive();
    const std::pair<const char*, std::function<void()>> presses[] = {
        {"mouse click", [this] { QTest::mouseClick(tryButton(), Qt::LeftButton); }},
        {"Space on the button", [this] {
             tryButton()->setFocus();
             QTest::keyClick(tryButton(), Qt::Key_Space);
         }},
        {"Enter on the button", [this] {
             tryButton()->setFocus();
             QTest::keyClick(tryButton(), Qt::Key_Return);
         }},
        {"keypad Enter on the button", [this] {
             tryButton()->setFocus();
             QTest::keyClick(tryButton(), Qt::Key_Enter, Qt::KeypadModifier);
         }},
    };
    int tries = 0;
    for (const auto& [how, press] : presses) {
        SCOPED_TRACE(how);
        QTest::keyClicks(entry(), QStringLiteral("9"));
        press();
        EXPECT_EQ(window->game().Tries, ++tries) << "judged";
        EXPECT_TRUE(entry()->hasFocus()) << "the next guess goes straight into the entry";
        EXPECT_EQ(entry()->text(), QString());
    }
    // A refused guess (the error box) also leaves the entry ready.
    modal.answer(box::kAnswerOk);
    QTest::mouseClick(tryButton(), Qt::LeftButton);
    EXPECT_EQ(modal.boxes.size(), 1);
    EXPECT_TRUE(entry()->hasFocus());

    // Enter in the entry still judges nothing.
    QTest::keyClicks(entry(), QStringLiteral("4"));
    QTest::keyClick(entry(), Qt::Key_Return);
    EXPECT_EQ(window->game().Tries, tries);
}

TEST_F(DesktopUseTest, TextsThatLookLikeMarkupShowAsWritten)
{
    ASSERT_TRUE(window->main_Load());
    auto* label = child<QLabel>("Label1");
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), QStringLiteral("<b>&Guess</b>:"));
    QTest::keyClicks(entry(), QStringLiteral("9"));
    QTest::mouseClick(tryButton(), Qt::LeftButton);
    EXPECT_EQ(history()->shownText(), QStringLiteral("<h1>Intro</h1>\n9 <b>big</b>"));

    // The real boxes too, whatever the prompt and title hold.
    const auto box = messageBoxFor(QStringLiteral("<i>Type</i>\r\n<a href=\"x\">file</a>.vqr"),
                                   box::kCritical, QStringLiteral("<b>Error</b>"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), QStringLiteral("<i>Type</i>\n<a href=\"x\">file</a>.vqr"));
    // The prompt reaches screen readers by the box's label alone: as its description
    // too, it was said twice.
    EXPECT_EQ(box->accessibleDescription(), QString());
}

// The announcement of a new line needs a screen reader's bridge: end-to-end.
TEST_F(DesktopUseTest, EntryAndHistoryHaveTheirOwnNamesAndDescriptions)
{
    ASSERT_TRUE(window->main_Load());
    EXPECT_EQ(entry()->accessibleName(), QStringLiteral("<b>Guess</b>:"));
    EXPECT_EQ(entry()->accessibleDescription(), QStringLiteral("Type here"));
    EXPECT_EQ(history()->accessibleName(), QStringLiteral("History"));
    EXPECT_EQ(history()->accessibleDescription(), QStringLiteral("The lines"));

}

// What screen readers are told, in order: where the focus goes, and what a notification
// says when it shows (marked when it is not in a status bar, where a reader would
// also name its role). Qt tells them at the focus and show events of the widgets.
class Told : public QObject {
public:
    Told() { qApp->installEventFilter(this); }
    ~Told() override { qApp->removeEventFilter(this); }

    QStringList lines;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        if (event->type() == QEvent::FocusIn) {
            lines.append(QStringLiteral("focus ") + watched->objectName());
        } else if (event->type() == QEvent::Show) {
            QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(watched);
            if (shown && shown->role() == QAccessible::Notification) {
                const bool inStatusBar =
                    shown->parent() && shown->parent()->role() == QAccessible::StatusBar;
                lines.append(QStringLiteral("said ") + shown->text(QAccessible::Name)
                             + (inStatusBar ? QString() : QStringLiteral(" (no status bar)")));
            }
        }
        return false;
    }
};

// A reader presents a focus change by interrupting what it says: each try is said
// after the focus is back in the entry, and said again when it is the same again.
TEST_F(DesktopUseTest, EachTryIsSaidToScreenReadersOnceTheFocusIsBackInTheEntry)
{
    showActive();
    modal.answer(box::kAnswerOk);  // the empty guess's box
    modal.answer(box::kAnswerOk);  // the win box
    const QStringList pressed{QStringLiteral("focus Command1"), QStringLiteral("focus Text2")};
    const struct {
        const char* guess;
        QStringList said;
    } tries[] = {
        {"9", {QStringLiteral("said 9 <b>big</b>")}},
        {"9", {QStringLiteral("said 9 <b>big</b>")}},
        {"1", {QStringLiteral("said 1 small")}},
        {"", {}},  // its box is all there is to say
        // A level's first win is its record, said after the lines the win added.
        {"5", {QStringLiteral("said Won in 4 tries. New game New record at 1 \u2013 10: 4 tries. Best possible: 4.")}},
    };
    for (const auto& one : tries) {
        SCOPED_TRACE(one.guess);
        QTest::keyClicks(entry(), QString::fromLatin1(one.guess));
        Told told;
        tryButton()->setFocus();
        QTest::keyClick(tryButton(), Qt::Key_Space);
        EXPECT_EQ(told.lines.join(u'|').toStdString(),
                  (pressed + one.said).join(u'|').toStdString());
    }
    EXPECT_EQ(modal.boxes.size(), 2);
}

// Whatever adds lines to the history, a screen reader hears them once: a level chosen
// mid-game and File > New game add their new-game line, and an opened saved game is
// heard at its last line, where play goes on.
TEST_F(DesktopUseTest, LinesTheMenusAndAnOpenedGameAddAreSaidOnce)
{
    showActive();
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("game.vqr"));
    const auto tryNine = [this] {
        QTest::keyClicks(entry(), QStringLiteral("9"));
        QTest::mouseClick(tryButton(), Qt::LeftButton);
    };
    tryNine();
    modal.chooseFile(saved);
    window->Sauvegarder_Click();
    ASSERT_TRUE(QFile::exists(saved));
    const auto item = [this](const char* name) {
        return [this, name] { child<QAction>(name)->trigger(); };
    };
    const struct {
        const char* what;
        std::function<void()> act;
        const char* lastLine;  // for a history shown anew
    } cases[] = {
        {"File > New game", item("newgame1"), nullptr},
        {"a level chosen mid-game", item("b"), nullptr},
        {"an opened saved game", [this, &saved] {
             modal.chooseFile(saved);
             window->Ouvrir_Click();
         }, "9 <b>big</b>"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        if (window->game().Tries == 0)
            tryNine();  // a game under way
        const QString before = history()->shownText();
        Told told;
        one.act();
        QCoreApplication::processEvents();  // an opened game's line is said from the event loop
        const QString after = history()->shownText();
        ASSERT_NE(after, before) << "the history gained nothing";
        const QString gained = one.lastLine ? QString::fromUtf8(one.lastLine)
                                            : after.mid(before.size()).simplified();
        EXPECT_EQ(told.lines.join(u'|').toStdString(), ("said " + gained).toStdString());
    }
}

// The entry is named by the prompt as the label shows it: the access key's marker
// goes, a doubled one shows as the "&" it stands for.
TEST_F(DesktopUseTest, TheEntrysNameIsItsPromptWithoutTheAccessKeyMarker)
{
    ASSERT_TRUE(window->main_Load());
    const std::pair<const char*, const char*> cases[] = {
        {"&Guess:", "Guess:"},
        {"Rock && roll, &guess:", "Rock & roll, guess:"},
        {"Q&&&A:", "Q&A:"},
    };
    for (const auto& [prompt, name] : cases) {
        SCOPED_TRACE(prompt);
        folder.useLanguage(kDefaultLanguage, QByteArray(kDesktopUseTexts).replace("<b>&Guess</b>:", prompt));
        window->langues();
        EXPECT_EQ(entry()->accessibleName().toStdString(), name);
    }
}

// Qt's own buttons and dialogs speak the language the file says it is written in.
TEST_F(DesktopUseTest, QtsOwnTextsFollowTheLanguageFile)
{
    folder.addShippedLanguage(QStringLiteral("Francais"));
    folder.addShippedLanguage(QStringLiteral("Deutsch"));
    folder.selectLanguage(kDefaultLanguage);
    ASSERT_TRUE(window->main_Load());
    auto yesNo = [] {
        const auto box = messageBoxFor(QString(), box::kYesNo, QString());
        return QStringList{box->button(QMessageBox::Yes)->text(),
                           box->button(QMessageBox::No)->text()};
    };
    EXPECT_EQ(yesNo(), (QStringList{QStringLiteral("&Oui"), QStringLiteral("&Non")}));

    // Changed at run time, as the chooser does; a file that names no locale keeps
    // Qt's English.
    const std::pair<const char*, QStringList> cases[] = {
        {"Deutsch", {QStringLiteral("&Ja"), QStringLiteral("&Nein")}},
        {"Bare", {QStringLiteral("&Yes"), QStringLiteral("&No")}},
        {"Francais", {QStringLiteral("&Oui"), QStringLiteral("&Non")}},
    };
    test::writeFile(folder.file(QStringLiteral("Langues/Bare.lng")), kDesktopUseTexts);
    for (const auto& [language, expected] : cases) {
        SCOPED_TRACE(language);
        window->settings().Language = QString::fromLatin1(language);
        folder.selectLanguage(QString::fromLatin1(language));
        window->langues();
        EXPECT_EQ(yesNo(), expected);
    }
    folder.selectLanguage(QStringLiteral("Bare"));
    window->langues();
}

// A question that destroys something keeps it on Enter; others answer Yes on Enter.
TEST(QtBoxes, EnterAnswersNoWhereTheSecondButtonIsTheDefault)
{
    for (const auto& [style, answer] : {std::pair{box::kYesNo + box::kExclamation, QMessageBox::Yes},
                                        std::pair{box::kYesNo + box::kExclamation + box::kDefaultButton2,
                                                  QMessageBox::No}}) {
        SCOPED_TRACE(style);
        const auto box = messageBoxFor(QStringLiteral("Forget?"), style, QString());
        box->show();
        QTest::keyClick(box.get(), Qt::Key_Return);
        EXPECT_EQ(box->clickedButton(), box->button(answer));
    }
}

TEST(CommandLine, OnlyALoneHelpOrVersionIsAnOption)
{
    const std::pair<QStringList, const char*> cases[] = {
        {{"--help"}, "Usage: quarlo [SAVED-GAME]\n"},
        {{"--version"}, "Quarlo 2.0.0.1\n"},
        {{"./--help"}, nullptr},  // the saved game named "--help"
        {{"--help", "x"}, nullptr},
        {{"-h"}, nullptr},
        {{"--HELP"}, nullptr},
        {{}, nullptr},
    };
    for (const auto& [arguments, start] : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const std::optional<QString> answer = informationAsked(arguments);
        ASSERT_EQ(answer.has_value(), start != nullptr);
        if (start) {
            EXPECT_TRUE(answer->startsWith(QString::fromLatin1(start)));
        }
    }
}

TEST(FirstRun, StartsInTheDesktopsLanguageWhenOneShipsElseFrench)
{
    test::ProgramFolder folder;
    test::ScriptedModal modal;
    for (const char* shipped : {"Francais", "English", "Deutsch", "Portugues"})
        folder.addShippedLanguage(QString::fromLatin1(shipped));
    const QLocale before;
    const std::pair<QLocale, const char*> cases[] = {
        {QLocale(QLocale::German, QLocale::Austria), "Deutsch"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "English"},
        {QLocale(QLocale::Portuguese, QLocale::Portugal), "Portugues"},
        {QLocale(QLocale::Japanese, QLocale::Japan), "Francais"},
        {QLocale::c(), "Francais"},
    };
    for (const auto& [locale, expected] : cases) {
        SCOPED_TRACE(locale.name().toStdString());
        test::ConfigFolder config;  // no settings file: a first run
        QLocale::setDefault(locale);
        MainWindow window;
        ASSERT_TRUE(window.main_Load());
        EXPECT_EQ(window.settings().Language, QString::fromLatin1(expected));
        EXPECT_EQ(LanguageFile, languageFilePath(folder.path(), QString::fromLatin1(expected)));

        // Once a settings file exists, it decides.
        window.close();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        MainWindow again;
        ASSERT_TRUE(again.main_Load());
        EXPECT_EQ(again.settings().Language, QString::fromLatin1(expected));
    }
    QLocale::setDefault(before);
    EXPECT_TRUE(modal.boxes.isEmpty());
    LanguageFile.clear();
}

// The pairs of colours a player reads in the main window: the prompt on the green,
// the history's and the entry's text, and the history's scroll-bar arrows.
std::vector<std::pair<const char*, double>> contrasts(MainWindow& window)
{
    auto of = [](QWidget* w, QPalette::ColorRole fg, QPalette::ColorRole bg) {
        return contrastRatio(w->palette().color(fg), w->palette().color(bg));
    };
    auto* label = window.findChild<QLabel*>(QStringLiteral("Label1"));
    auto* history = window.findChild<HistoryBox*>(QStringLiteral("Text1"));
    auto* entry = window.findChild<QLineEdit*>(QStringLiteral("Text2"));
    auto* button = window.findChild<QPushButton*>(QStringLiteral("Command1"));
    QScrollBar* bar = history->verticalScrollBar();
    return {
        {"prompt on green", contrastRatio(label->palette().color(QPalette::WindowText),
                                          window.centralWidget()->palette().color(QPalette::Window))},
        {"history text", of(history, QPalette::Text, QPalette::Base)},
        {"entry text", of(entry, QPalette::Text, QPalette::Base)},
        {"button caption", of(button, QPalette::ButtonText, QPalette::Button)},
        {"scroll-bar arrows on the bar", of(bar, QPalette::WindowText, QPalette::Window)},
        {"scroll-bar arrows on the buttons", of(bar, QPalette::WindowText, QPalette::Button)},
        {"scroll-bar button texts", of(bar, QPalette::ButtonText, QPalette::Button)},
    };
}

TEST(Contrast, TheMainWindowReadsWellInLightAndDarkThemes)
{
    test::ProgramFolder folder;
    test::ScriptedModal modal;
    folder.addShippedLanguage(QStringLiteral("English"));
    folder.selectLanguage(QStringLiteral("English"));
    test::forEachTheme([] {
        MainWindow window;
        window.langues();
        EXPECT_EQ(window.centralWidget()->palette().color(QPalette::Window), QColor(0, 128, 0));
        for (const auto& [what, ratio] : contrasts(window))
            EXPECT_GE(ratio, kReadableContrast) << what;
    });
    LanguageFile.clear();
}

}  // namespace
}  // namespace quarlo
