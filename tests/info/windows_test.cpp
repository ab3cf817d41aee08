// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "app/mainwindow.h"
#include "info/apropos2.h"
#include "info/artwork.h"
#include "widgets/colours.h"
#include "info/regles1.h"
#include "lang/langtext.h"
#include "recordingopener.h"
#include "support/fixtures.h"
#include "support/scriptedmodal.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace quarlo {
namespace {

// Fixture for the Rules and About windows: a program folder with English and French installed and
// English selected, a pictures folder holding both logo files, a modal that records every message
// box, and an opener that records the links and accepts them. Members are built in declaration
// order and destroyed in reverse, so the main window goes first, while the opener is still
// installed and the folder still exists.
class InfoWindowsTest : public ::testing::Test {
protected:
    InfoWindowsTest()
    {
        folder.addShippedLanguage(QStringLiteral("English"));
        folder.addShippedLanguage(QStringLiteral("Francais"));
        folder.selectLanguage(QStringLiteral("English"));
        QDir(folder.path()).mkdir(kPicturesFolder);
        // Both logo sizes are copied from the build's pictures folder, so the logo file the About
        // window loads is there.
        for (const char* logo : {"/logo-150x112.png", "/logo-300x224.png"})
            test::writeFile(folder.file(kPicturesFolder + QLatin1String(logo)),
                            test::readFile(QStringLiteral(QUARLO_PROGRAM_DIR "/pictures")
                                           + QLatin1String(logo)));
    }

    // ASSERT_NE inside a void helper only leaves the helper, so the test goes on after a missing
    // action; the callers check for the window themselves.
    void choose(const char* item)
    {
        QAction* action = window.findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }
    // EXPECT_NE is not fatal: a missing child is reported under its name, and the null pointer is
    // still returned to the caller.
    template <class T>
    T* part(QWidget* parent, const char* name)
    {
        T* found = parent->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Each finds the single child window of that type under the main window, and gives nullptr
    // once a closed one has been deleted.
    Regles1* rules() { return window.findChild<Regles1*>(); }
    Apropos2* about() { return window.findChild<Apropos2*>(); }
    QString rulesText() { return part<QPlainTextEdit>(rules(), "Text1")->toPlainText(); }
    QString label(const char* name) { return part<QLabel>(about(), name)->text(); }
    void pressOk() { QTest::mouseClick(part<QPushButton>(rules(), "Command1"), Qt::LeftButton); }

    // Closing unloads: the window is deleted once the events posted for it are handled.
    static void closeAndWait(QWidget* w, const std::function<void()>& close)
    {
        // The spy must be connected before `close` runs, or it would miss the destruction.
        QSignalSpy destroyed(w, &QObject::destroyed);
        close();
        // Delivers the pending deleteLater events. Exactly one destroyed signal shows that closing
        // deleted the window and did not just hide it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(destroyed.count(), 1);
    }

    test::ProgramFolder folder;
    test::ScriptedModal modal;
    test::RecordingOpener opener;
    MainWindow window;
};

// Expected texts for one shipped language; the strings are UTF-8, hence the fromUtf8 conversions.
struct LanguageCase {
    const char* language;
    const char* rulesTitle;
    const char* firstRule;
    const char* aboutTitle;
};

// The About title joins the language's text to a fixed " de Quarlo v2", as the missing-language
// test shows: with no text the title is " de Quarlo v2" alone.
const LanguageCase kLanguages[] = {
    {"English", "Rules of the game", "1. Choose a level in the Options > Level menu: the secret "
     "number lies between 1 and 10, 100, 1,000, 10,000 or 100,000.", "About de Quarlo v2"},
    {"Francais", "Règles du jeu", "1. Choisissez un niveau dans le menu Options > Niveau : le "
     "nombre secret est compris entre 1 et 10, 100, 1 000, 10 000 ou 100 000.",
     "À propos de Quarlo v2"},
};

// Each pass closes both windows at its end, so the next language's `choose` builds new windows
// that read the newly selected file.
TEST_F(InfoWindowsTest, BothWindowsTakeTheTextsOfTheLanguage)
{
    for (const auto& c : kLanguages) {
        SCOPED_TRACE(c.language);
        folder.selectLanguage(QString::fromLatin1(c.language));
        choose("Regles");
        choose("Apropos");
        ASSERT_NE(rules(), nullptr);
        ASSERT_NE(about(), nullptr);

        EXPECT_EQ(rules()->windowTitle(), QString::fromUtf8(c.rulesTitle));
        // "%CRLF%" markers make separate lines, doubled ones an empty line.
        const QStringList lines = rulesText().split(u'\n');
        EXPECT_EQ(lines.size(), 10);
        EXPECT_EQ(lines.value(1), QString());
        EXPECT_EQ(lines.value(2), QString::fromUtf8(c.firstRule));
        // LangText returns "\r\n" for each marker, yet the editor holds no '\r': the split on '\n'
        // alone gives clean lines.
        EXPECT_FALSE(rulesText().contains(u'\r'));
        // Taller than the box: the text scrolls.
        EXPECT_GT(part<QPlainTextEdit>(rules(), "Text1")->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(part<QPushButton>(rules(), "Command1")->text(), QStringLiteral("Ok"));

        EXPECT_EQ(about()->windowTitle(), QString::fromUtf8(c.aboutTitle));
        EXPECT_EQ(label("Label9"), QStringLiteral("Quarlo"));
        EXPECT_EQ(label("Label11"), QStringLiteral("Version 2.0.0.1"));
        // Unlike the rules editor, the label keeps the "\r\n" exactly as written.
        EXPECT_EQ(label("Label12"),
                  QStringLiteral("A number-guessing game: find the secret number in as few "
                                 "tries as you can.\r\n"
                                 "Copyright (C) 2026 Vexa. License: GPL-3.0-or-later."));
        EXPECT_EQ(label("Label14"), QStringLiteral("Email"));
        EXPECT_TRUE(modal.boxes.isEmpty());

        closeAndWait(rules(), [this] { pressOk(); });
        closeAndWait(about(), [this] { about()->close(); });
    }
}

// "Gone" has no language file, so every LangText lookup is empty. The fixed parts stay: the Ok
// caption, the " de Quarlo v2" suffix and the version line. No error box is shown.
TEST_F(InfoWindowsTest, MissingTextsLeaveTheFixedCaptionsAlone)
{
    folder.selectLanguage(QStringLiteral("Gone"));
    choose("Regles");
    choose("Apropos");
    EXPECT_EQ(rules()->windowTitle(), QString());
    EXPECT_EQ(rulesText(), QString());
    EXPECT_EQ(part<QPushButton>(rules(), "Command1")->text(), QStringLiteral("Ok"));
    EXPECT_EQ(about()->windowTitle(), QStringLiteral(" de Quarlo v2"));
    EXPECT_EQ(label("Label11"), QStringLiteral("Version 2.0.0.1"));
    EXPECT_TRUE(modal.boxes.isEmpty());
}

// After the switch to French, choosing again reuses the open windows: there is still one of each,
// and the English title and the typed text both survive.
TEST_F(InfoWindowsTest, ChoosingAgainBringsTheOpenWindowForwardWithoutReloading)
{
    choose("Regles");
    choose("Apropos");
    Regles1* firstRules = rules();
    QTest::keyClicks(part<QPlainTextEdit>(firstRules, "Text1"), QStringLiteral("typed "));
    const QString edited = rulesText();

    folder.selectLanguage(QStringLiteral("Francais"));
    choose("Regles");
    choose("Apropos");
    choose("Regles");
    EXPECT_EQ(window.findChildren<Regles1*>().size(), 1);
    EXPECT_EQ(window.findChildren<Apropos2*>().size(), 1);
    EXPECT_EQ(rules(), firstRules);
    EXPECT_TRUE(rules()->isVisible());
    EXPECT_EQ(rules()->windowTitle(), QStringLiteral("Rules of the game"));
    EXPECT_EQ(about()->windowTitle(), QStringLiteral("About de Quarlo v2"));
    EXPECT_EQ(rulesText(), edited);
}

// Closing through Ok deletes the window, so the next `choose` builds a new one from the file. The
// second close uses close() instead of Ok, and the window opened after it reads French.
TEST_F(InfoWindowsTest, ReopeningReadsTheTextsAnewAndLosesTheEdits)
{
    choose("Regles");
    const QString original = rulesText();
    QTest::keyClicks(part<QPlainTextEdit>(rules(), "Text1"), QStringLiteral("scribble"));
    ASSERT_NE(rulesText(), original);
    closeAndWait(rules(), [this] { pressOk(); });
    EXPECT_EQ(rules(), nullptr);

    choose("Regles");
    EXPECT_EQ(rulesText(), original);
    folder.selectLanguage(QStringLiteral("Francais"));
    closeAndWait(rules(), [this] { rules()->close(); });
    choose("Regles");
    EXPECT_EQ(rules()->windowTitle(), QStringLiteral("Règles du jeu"));
}

// Each window's minimum size equals its maximum, so it cannot be resized. It is a Tool window with
// no minimize or maximize buttons, and it opens at its design size.
TEST_F(InfoWindowsTest, WindowsAreFixedToolWindowsOfTheirDesignSize)
{
    choose("Regles");
    choose("Apropos");
    struct Case {
        QWidget* window;
        QSize size;
    };
    for (const Case& c : {Case{rules(), QSize(312, 206)}, Case{about(), QSize(355, 175)}}) {
        SCOPED_TRACE(c.window->objectName().toStdString());
        EXPECT_EQ(c.window->size(), c.size);
        EXPECT_EQ(c.window->minimumSize(), c.window->maximumSize());
        EXPECT_EQ(c.window->windowType(), Qt::Tool);
        EXPECT_FALSE(c.window->windowFlags() & Qt::WindowMinMaxButtonsHint);
    }
    EXPECT_EQ(rules()->palette().color(QPalette::Window), QColor(0, 128, 0));
    const QPixmap logo = part<QLabel>(about(), "Image1")->pixmap();
    // Measured in device-independent pixels, so the check holds whichever of the two logo files is
    // shown.
    EXPECT_EQ(logo.deviceIndependentSize().toSize(), QSize(150, 112));
}

// Measured in fonts the project installs itself (scripts/setup), each set as the
// program's font in turn, not in whatever font the machine gives by default; each
// label is measured with the font the window set on it.
TEST_F(InfoWindowsTest, TheAboutTextsFitTheirLabels)
{
    const QFont before = QApplication::font();
    // The destructor restores the program's font even when an ASSERT leaves the test early.
    const struct Restore {
        QFont font;
        ~Restore() { QApplication::setFont(font); }
    } restore{before};
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif"),
                                 QStringLiteral("DejaVu Sans Mono")}) {
        SCOPED_TRACE(family.toStdString());
        ASSERT_TRUE(installed.contains(family)) << "scripts/setup installs it";
        QFont font = before;
        font.setFamily(family);
        QApplication::setFont(font);
        // The window closed at the end of each pass, so it is built anew in the font just set.
        choose("Apropos");
        for (const char* name : {"Label9", "Label11", "Label12", "Label4", "Label13", "Label14"}) {
            SCOPED_TRACE(name);
            auto* label = part<QLabel>(about(), name);
            ASSERT_EQ(label->font().family(), family);
            // A wrapping label needs only the height for its current width; any other label needs
            // its full size hint in both directions.
            const QSize needed = label->wordWrap()
                ? QSize(label->width(), label->heightForWidth(label->width()))
                : label->sizeHint();
            EXPECT_LE(needed.width(), label->width()) << label->text().toStdString();
            EXPECT_LE(needed.height(), label->height()) << label->text().toStdString();
            // The label must also lie wholly inside the window, not only be large enough for its
            // text.
            EXPECT_TRUE(about()->rect().contains(label->geometry()));
        }
        closeAndWait(about(), [this] { about()->close(); });
    }
}

TEST_F(InfoWindowsTest, TheKeyboardClosesBothWindowsAndOpensTheLinks)
{
    // Escape closes either window, whichever control has the focus.
    choose("Regles");
    // The Escape key goes to the editor, which has the focus, yet it still closes the whole
    // window.
    closeAndWait(rules(), [this] { QTest::keyClick(part<QPlainTextEdit>(rules(), "Text1"), Qt::Key_Escape); });
    choose("Apropos");
    closeAndWait(about(), [this] { QTest::keyClick(about(), Qt::Key_Escape); });

    // Enter on the focused Ok closes.
    choose("Regles");
    auto* ok = part<QPushButton>(rules(), "Command1");
    ok->setFocus();
    closeAndWait(rules(), [ok] { QTest::keyClick(ok, Qt::Key_Return); });

    // The links come in reading order in the Tab chain, and Enter or Space opens each.
    choose("Apropos");
    QWidget* link = part<QLabel>(about(), "Label4");
    QStringList chain;
    // Three steps: Label4 with Return, Label13 with Space, Label14 with Return. After each key,
    // the chain moves on to the next focusable widget.
    for (int i = 0; i < 3; ++i, link = link->nextInFocusChain()) {
        chain << link->objectName();
        EXPECT_EQ(link->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        QTest::keyClick(link, i == 1 ? Qt::Key_Space : Qt::Key_Return);
    }
    EXPECT_EQ(chain, (QStringList{"Label4", "Label13", "Label14"}));
    // The fixture's opener accepts every link, so each key opens one address and no error box
    // appears.
    EXPECT_EQ(opener.opened, (QStringList{"https://www.vexa.example/", "https://quarlo.vexa.example/",
                                          "mailto:contact@vexa.example"}));
    EXPECT_TRUE(about()->isVisible()) << "the window stays open";
}

// A player on the keyboard is never caught in the rules text: Tab leaves it for Ok,
// typing no tab into it.
TEST_F(InfoWindowsTest, TabLeavesTheRulesTextForOk)
{
    choose("Regles");
    auto* text = part<QPlainTextEdit>(rules(), "Text1");
    const QString before = text->toPlainText();
    text->setFocus();
    // If Tab were typed into the editor, it would both stay there and change the text; both checks
    // below would then fail.
    QTest::keyClick(text, Qt::Key_Tab);
    EXPECT_EQ(rules()->focusWidget(), part<QPushButton>(rules(), "Command1"));
    EXPECT_EQ(text->toPlainText(), before);
}

TEST_F(InfoWindowsTest, WindowsSayTheirRoleAndShowTextsAsWritten)
{
    choose("Regles");
    choose("Apropos");
    EXPECT_EQ(rules()->windowRole(), QStringLiteral("quarlo-rules"));
    EXPECT_EQ(about()->windowRole(), QStringLiteral("quarlo-about"));
    // Plain text makes any markup characters in a language file show as written. Image1 is left
    // out because it holds the logo, not text.
    for (QLabel* label : about()->findChildren<QLabel*>()) {
        if (label->objectName() != QStringLiteral("Image1")) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        }
    }
}

// Qt alone shows a window that is a plain widget as a filler, and a label as a label
// whatever it does.
TEST_F(InfoWindowsTest, AssistiveTechnologySeesDialogsAndLinksThatOpen)
{
    choose("Regles");
    choose("Apropos");
    // Both windows are checked for the Dialog role and for their title as the accessible name.
    for (QWidget* shown : {static_cast<QWidget*>(rules()), static_cast<QWidget*>(about())}) {
        QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(shown);
        EXPECT_EQ(dialog->role(), QAccessible::Dialog);
        EXPECT_EQ(dialog->text(QAccessible::Name), shown->windowTitle());
    }
    for (const char* name : {"Label4", "Label13", "Label14"}) {
        SCOPED_TRACE(name);
        auto* label = part<QLabel>(about(), name);
        QAccessibleInterface* link = QAccessible::queryAccessibleInterface(label);
        EXPECT_EQ(link->role(), QAccessible::Link);
        EXPECT_EQ(link->text(QAccessible::Name), label->text());
        QAccessibleActionInterface* actions = link->actionInterface();
        ASSERT_NE(actions, nullptr);
        EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // The press action opens the same three addresses, in the same order, as the keyboard
        // test.
        actions->doAction(QAccessibleActionInterface::pressAction());
    }
    EXPECT_EQ(opener.opened, (QStringList{"https://www.vexa.example/", "https://quarlo.vexa.example/",
                                          "mailto:contact@vexa.example"}));
    // The other labels stay labels.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(part<QLabel>(about(), "Label9"))->role(),
              QAccessible::StaticText);
}

// The About window is built straight from the folder, without the main window. Every label,
// including the logo's, must meet kReadableContrast in each theme.
TEST(AboutContrast, TheLabelsReadWellInLightAndDarkThemes)
{
    test::ProgramFolder folder;
    test::forEachTheme([&folder] {
        Apropos2 about(folder.path());
        for (QLabel* label : about.findChildren<QLabel*>()) {
            const QPalette colours = label->palette();
            EXPECT_GE(contrastRatio(colours.color(QPalette::WindowText),
                                    colours.color(QPalette::Window)),
                      kReadableContrast)
                << label->objectName().toStdString();
        }
    });
}

TEST(VersionLine, WritesTheThirdPartAsZero)
{
    EXPECT_EQ(versionLine(2, 0, 1), QStringLiteral("Version 2.0.0.1"));
    EXPECT_EQ(versionLine(10, 7, 305), QStringLiteral("Version 10.7.0.305"));
}

}  // namespace
}  // namespace quarlo
