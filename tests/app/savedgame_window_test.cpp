// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// Saving and opening games through the main window's File menu and command line.
#include "app/commandline.h"
#include "historybox/historybox.h"
#include "app/mainwindow.h"
#include "app/qtmodal.h"
#include "lang/qttranslations.h"
#include "persist/savedgame.h"
#include "support/fixedrandom.h"
#include "support/fixtures.h"
#include "support/scriptedmodal.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <optional>

namespace quarlo {
namespace {

// Texts for the Francais language used by every window here. TitreOpen and TitreSave become the
// dialog titles, and the error prompts the tests match begin with Bug1's text.
const QByteArray kSavedGameTexts =
    "[Vexa - Quarlo - Main]\r\n"
    "Tester=Intro\r\nTpGd=big\r\nTpPt=small\r\nMsg3=Found!\r\nBravo=Bravo\r\n"
    "Gagne=Won in\r\nCoups=tries\r\nNewGame2=New game started\r\n"
    "TitreOpen=Open a game\r\nTitreSave=Save the game\r\n"
    "Bug1=Error:\r\nMsgErreur=Oops\r\n";

// The filter in the program's own notation, with description and pattern split by a bar;
// qtFileFilter turns it into Qt's form.
const QString kFilter = QStringLiteral("Fichier Quarlo(*.vqr)|*.vqr");

// Root writes into read-only folders; for the test's span this thread gives up
// that power, as an ordinary user never has it.
class WithoutPermissionOverride {
public:
    // Reads the thread's capability sets, then clears CAP_DAC_OVERRIDE from the effective set
    // only. The permitted set keeps it, so the destructor can raise it again.
    WithoutPermissionOverride()
    {
        // If the sets cannot be read, nothing is changed and the destructor leaves them alone.
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        // Version 3 splits the capability bits over two 32-bit words, and CAP_DAC_OVERRIDE lies in
        // the first.
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        // Only a successful change is undone later. For a process without the capability the bit
        // is already clear.
        m_changed = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutPermissionOverride()
    {
        if (m_changed)
            syscall(SYS_capset, &m_header, m_saved);
    }

private:
    // pid 0 in the header names the calling thread.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_changed = false;
};

// Files may not grow past `bytes` while it lives: a write beyond fails half-way.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The current and maximum limits are saved so the destructor can put both back.
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // With SIGXFSZ ignored, an oversized write fails with an error instead of ending the test
        // process. It is set before the limit drops.
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Only the soft limit is lowered, so raising it back needs no privilege.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the old handler, so no write can raise the signal once that
        // handler is restored.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_saved{};
    void (*m_signal)(int) = nullptr;
};

class SavedGameWindowTest : public ::testing::Test {
protected:
    // Every window in this fixture reads kSavedGameTexts as Francais.
    SavedGameWindowTest() { folder.useLanguage(QStringLiteral("Francais"), kSavedGameTexts); }

    // Builds a new window, destroying any earlier one, from a command line and a flag telling
    // whether that line could be read.
    MainWindow& start(const QString& commandLine = {}, bool readable = true)
    {
        AppContext context = AppContext::forThisProgram(commandLine);
        context.commandLineReadable = readable;
        window = std::make_unique<MainWindow>(context, std::make_unique<test::FixedRandom>());
        // main_Load runs here, so a game named on the command line is open before start returns.
        window->main_Load();
        return *window;
    }
    QAction* item(const char* name)
    {
        return window->findChild<QAction*>(QString::fromLatin1(name));
    }
    void guess(const QString& entry)
    {
        auto* text2 = window->findChild<QLineEdit*>(QStringLiteral("Text2"));
        // setText puts the whole entry in at once rather than typing it.
        text2->setText(entry);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Command1")),
                          Qt::LeftButton);
    }
    // The chosen path is handed to the next file dialog, then the File menu handler runs as if
    // clicked.
    void save(const QString& path)
    {
        modal.chooseFile(path);
        window->Sauvegarder_Click();
    }
    void open(const QString& path)
    {
        modal.chooseFile(path);
        window->Ouvrir_Click();
    }
    // Paths point into a temporary folder that is removed with the fixture.
    QString file(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    // Only files are listed, so the tests see what saves left behind.
    QStringList filesInFolder() const { return QDir(dir.path()).entryList(QDir::Files); }

    // What the player can see and play with, to tell whether anything changed.
    struct Snapshot {
        // marks holds items a to e in that order.
        double level, secret;
        int tries;
        QString history;
        bool marks[5];
        bool newGame, save;
        // Field-by-field comparison, so one changed mark or history line makes two snapshots
        // differ.
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot()
    {
        Snapshot s{window->settings().Level, window->game().Secret, window->game().Tries,
                   test::shownHistory(*window), {}, item("newgame1")->isEnabled(),
                   item("Sauvegarder")->isEnabled()};
        const char* marks[] = {"a", "b", "c", "d", "e"};
        for (int i = 0; i < 5; ++i)
            s.marks[i] = item(marks[i])->isChecked();
        return s;
    }

    test::ProgramFolder folder;
    test::ScriptedModal modal;
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
};

TEST_F(SavedGameWindowTest, SaveThenOpenGivesBackTheGameAndPlayGoesOn)
{
    start();
    item("c")->trigger();  // level 1001: the secret is 500
    guess(QStringLiteral("600"));
    guess(QStringLiteral("12"));
    const QString shown = QStringLiteral("Intro\n600 big\n12 small");
    ASSERT_EQ(test::shownHistory(*window), shown);
    // The save dialog gets the TitreSave text and the raw filter.
    save(file("game.vqr"));
    ASSERT_EQ(modal.saveDialogs.size(), 1);
    EXPECT_EQ(modal.saveDialogs[0].title, QStringLiteral("Save the game"));
    EXPECT_EQ(modal.saveDialogs[0].filter, kFilter);
    // The save filter yields a single Qt entry, with no catch-all.
    EXPECT_EQ(qtFileFilter(kFilter), QStringLiteral("Fichier Quarlo(*.vqr)")) << "one entry";
    // The secret 500 in the file's letters, the level, the tries, the history in CR LF.
    EXPECT_EQ(test::readFile(file("game.vqr")),
              QByteArray("wkk\r1001\r2\rIntro\r\n600 big\r\n12 small\r\n"));
    EXPECT_EQ(window->game().Tries, 2) << "saving changes nothing";

    item("a")->trigger();  // ends the game, level 11
    // This try leaves a game under way, which the opened file then replaces.
    guess(QStringLiteral("1"));
    open(file("game.vqr"));
    ASSERT_EQ(modal.openDialogs.size(), 1);
    EXPECT_EQ(modal.openDialogs[0].title, QStringLiteral("Open a game"));
    EXPECT_EQ(qtFileFilter(modal.openDialogs[0].filter),
              QStringLiteral("Fichier Quarlo(*.vqr);;* (*)"))
        << "saved games first, then every file";
    // The open dialog proposes no name.
    EXPECT_EQ(modal.openDialogs[0].fileName, QString());

    // Everything saved comes back, and level 1001 moves the mark from a to c.
    EXPECT_EQ(window->settings().Level, 1001);
    EXPECT_EQ(window->game().Secret, 500);
    EXPECT_EQ(window->game().Tries, 2);
    EXPECT_EQ(test::shownHistory(*window), shown);
    EXPECT_TRUE(item("c")->isChecked());
    EXPECT_FALSE(item("a")->isChecked());
    EXPECT_TRUE(item("newgame1")->isEnabled());
    EXPECT_TRUE(item("Sauvegarder")->isEnabled());
    auto* text1 = window->findChild<HistoryBox*>(QStringLiteral("Text1"));
    EXPECT_EQ(text1->cursorPosition(), text1->shownLength());
    EXPECT_TRUE(modal.boxes.isEmpty());

    modal.answer(box::kAnswerOk);  // the win box
    // The 2 saved tries plus this winning one give "Won in 3 tries".
    guess(QStringLiteral("500"));
    EXPECT_TRUE(test::shownHistory(*window).startsWith(shown + QStringLiteral("\nWon in 3 tries")));
}

// A game of the Windows program, in its 8-bit text, is saved again in that text, as
// it came and after one more try, so that the Windows program still reads its accents.
TEST_F(SavedGameWindowTest, AGameOfTheWindowsProgramIsSavedAgainInItsOwnText)
{
    // The history is held in the Windows program's 8-bit text, not UTF-8.
    const QByteArray history = "Intro\r\n\x93" "D\xe9j\xe0 vu\x94";
    const QByteArray windows = "qz\r101\r2\r" + history + "\r\n";  // secret 42
    test::writeFile(file("old.vqr"), windows);
    start();
    open(file("old.vqr"));
    // The 8-bit history is shown as Unicode text.
    ASSERT_EQ(test::shownHistory(*window), QStringLiteral("Intro\n\u201cD\u00e9j\u00e0 vu\u201d"));
    save(file("again.vqr"));
    // Saved unchanged, the file comes back byte for byte.
    EXPECT_EQ(test::readFile(file("again.vqr")), windows);
    guess(QStringLiteral("30"));
    save(file("old.vqr"));
    EXPECT_EQ(test::readFile(file("old.vqr")).toStdString(),
              ("qz\r101\r3\r" + history + "\r\n30 small\r\n").toStdString());
    EXPECT_TRUE(modal.boxes.isEmpty());
}

TEST_F(SavedGameWindowTest, ANameWithoutExtensionIsSavedAsAGame)
{
    start();
    guess(QStringLiteral("1"));
    // "my game" gets .vqr appended; "my.game" already has an extension and keeps its name.
    for (const char* name : {"my game", "my.game"}) {
        save(file(name));
    }
    EXPECT_EQ(filesInFolder(), (QStringList{QStringLiteral("my game.vqr"),
                                            QStringLiteral("my.game")}));
}

// The dialog asked about "partie", if anything; the file written is "partie.vqr":
// the player is asked about that one before it is replaced.
TEST_F(SavedGameWindowTest, ANameWithoutExtensionAsksBeforeReplacingTheGameOfThatName)
{
    // Another game's bytes, so a replaced file shows by its content.
    const QByteArray other = "m\r11\r1\ranother game\r\n";
    start();
    guess(QStringLiteral("1"));
    struct Case {
        int answer;
        bool replaced;
    } cases[] = {{box::kAnswerNo, false}, {box::kAnswerYes, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each case starts again from the other game.
        test::writeFile(file("partie.vqr"), other);
        modal.boxes.clear();
        modal.answer(c.answer);
        // The path has no extension, and the question names partie.vqr, the file really written.
        save(file("partie"));
        ASSERT_EQ(modal.boxes.size(), 1);
        EXPECT_EQ(modal.boxes[0].style, box::kYesNo | box::kExclamation);
        EXPECT_TRUE(modal.boxes[0].prompt.contains(QStringLiteral("partie.vqr")))
            << modal.boxes[0].prompt.toStdString();
        EXPECT_EQ(modal.boxes[0].title, QStringLiteral("Save the game"));
        EXPECT_EQ(test::readFile(file("partie.vqr")) == other, !c.replaced);
        // Only partie.vqr exists, so no file without the extension is written.
        EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("partie.vqr")});
    }
    // After the Yes case the file holds the window's current history.
    EXPECT_EQ(readSavedGame(file("partie.vqr")).history, window->historyText());
    // A real dialog adds the extension itself, before its own question.
    EXPECT_EQ(modal.saveDialogs.last().defaultSuffix, QStringLiteral("vqr"));

    modal.boxes.clear();
    // No new.vqr exists, so the save goes ahead without a question.
    save(file("new"));
    EXPECT_TRUE(modal.boxes.isEmpty()) << "nothing to replace, nothing asked";
}

// The question is Qt's own, asked in the words of its file dialog: a French player is
// asked in French, as that dialog would.
TEST_F(SavedGameWindowTest, TheQuestionBeforeReplacingSpeaksTheLanguage)
{
    // The added Desktop section gives this language the locale fr.
    folder.useLanguage(QStringLiteral("Francais"),
                       kSavedGameTexts + "[Vexa - Quarlo - Desktop]\r\nLocale=fr\r\n");
    // Runs at the end of the test: the window goes first, then the plain texts come back and the
    // translations are applied again, so later tests are not left with French Qt texts.
    const auto english = qScopeGuard([this] {
        window.reset();
        folder.useLanguage(QStringLiteral("Francais"), kSavedGameTexts);
        applyQtTranslations();
    });
    // A translator of the test's own loads Qt's French catalogue to build the expected question.
    QTranslator french;
    ASSERT_TRUE(french.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    const QString question =
        french.translate("QFileDialog", "%1 already exists.\nDo you want to replace it?");
    // Without Qt's French catalogue the comparison below would mean nothing.
    ASSERT_FALSE(question.isEmpty()) << "Qt's French texts";
    start();
    guess(QStringLiteral("1"));
    test::writeFile(file("partie.vqr"), "m\r11\r1\ranother game\r\n");
    modal.answer(box::kAnswerNo);
    save(file("partie"));
    ASSERT_EQ(modal.boxes.size(), 1);
    // The prompt is Qt's French question with %1 filled by partie.vqr.
    EXPECT_EQ(modal.boxes[0].prompt.toStdString(), question.arg(QStringLiteral("partie.vqr")).toStdString());
}

// The Windows program reads 8-bit text: a game of its making stays 8-bit text.
TEST_F(SavedGameWindowTest, SaveWithNoGameShowsNoDialog)
{
    start();
    // With no game under way the save handler shows no dialog and writes nothing.
    window->Sauvegarder_Click();
    EXPECT_TRUE(modal.saveDialogs.isEmpty());
    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST_F(SavedGameWindowTest, TheDialogsShareOneFileName)
{
    const QByteArray other = "m\r11\r1\rother\r\n";
    test::writeFile(file("other.vqr"), other);
    start();
    guess(QStringLiteral("1"));
    save(file("first.vqr"));
    modal.cancelDialog();
    window->Sauvegarder_Click();
    open(file("other.vqr"));
    modal.cancelDialog();
    window->Sauvegarder_Click();
    // Taken after opening other.vqr; the cancelled dialogs after it must leave everything as it
    // is.
    const Snapshot opened = snapshot();
    modal.cancelDialog();
    // Cancelled, yet the shared name was cleared before this dialog showed.
    window->Ouvrir_Click();
    modal.cancelDialog();
    window->Sauvegarder_Click();

    // Trace: nothing has been saved yet, then first.vqr after the save, then other.vqr after
    // opening it, then nothing after the cancelled open cleared the name.
    const QString proposed[] = {QString(), file("first.vqr"), file("other.vqr"), QString()};
    ASSERT_EQ(modal.saveDialogs.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(modal.saveDialogs[i].fileName, proposed[i]) << "save dialog " << i;
    ASSERT_EQ(modal.openDialogs.size(), 2);
    EXPECT_EQ(modal.openDialogs[0].fileName, QString()) << "cleared before opening";
    EXPECT_TRUE(snapshot() == opened) << "cancelling changes nothing";
    EXPECT_EQ(test::readFile(file("other.vqr")), other);
    EXPECT_TRUE(modal.boxes.isEmpty()) << "a cancel is silent";
}

TEST_F(SavedGameWindowTest, ADamagedFileIsReportedAndChangesNothing)
{
    const QByteArray secret = "qz";  // 42
    struct Case {
        const char* name;
        std::optional<QByteArray> bytes;  // none: no file at all
        const char* failure;
    };
    const Case cases[] = {
        {"0 bytes", "", "Error:62\r\n"},
        {"ends after line 3", secret + "\r10001\r7\r", "Error:62\r\n"},
        {"tries 40000", secret + "\r10001\r40000\rx\r\n", "Error:6\r\n"},
        {"foreign letter", secret + "x\r10001\r7\rx\r\n", "Error:13\r\n"},
        {"missing", std::nullopt, "Error:53\r\n"},
    };
    start();
    // Level 101 makes the snapshot differ from the defaults, so a failed open that reset the level
    // would show.
    item("b")->trigger();
    const Snapshot before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file named after it, and the missing one is never written.
        const QString path = file(c.name);
        if (c.bytes)
            test::writeFile(path, *c.bytes);
        modal.boxes.clear();
        modal.answer(box::kAnswerNo);
        // OpenGame is called directly, without a dialog, and each failure box is answered No.
        window->OpenGame(path);
        ASSERT_EQ(modal.boxes.size(), 1);
        // The two cut-short files give the same code.
        EXPECT_TRUE(modal.boxes[0].prompt.startsWith(QString::fromLatin1(c.failure)));
        EXPECT_TRUE(modal.boxes[0].prompt.contains(QStringLiteral("ID : 18\r\n")));
        // Nothing the player sees changes, case after case.
        EXPECT_TRUE(snapshot() == before);
    }
}

TEST_F(SavedGameWindowTest, TheCommandLineOpensTheGameAfterTheLanguageTexts)
{
    // The folder name holds a space, so an unquoted command line must be taken whole.
    const QString path = file("my games/a partie.vqr");
    test::writeFile(path, "vv\r101\r3\rIntro\r\n90 big\r\n");  // the secret 77
    // Quoted, bare, and with only an opening quote: all three open the same game.
    const QString commandLines[] = {u'"' + path + u'"', path, QStringLiteral("\"") + path};
    for (const QString& commandLine : commandLines) {
        SCOPED_TRACE(commandLine.toStdString());
        start(commandLine);
        EXPECT_EQ(test::shownHistory(*window), QStringLiteral("Intro\n90 big"));
        EXPECT_EQ(window->game().Secret, 77);
        EXPECT_EQ(window->game().Tries, 3);
        // The file's level 101 moves the mark to b.
        EXPECT_TRUE(item("b")->isChecked());
        EXPECT_TRUE(item("Sauvegarder")->isEnabled());
    }
    EXPECT_TRUE(modal.boxes.isEmpty());
}

TEST_F(SavedGameWindowTest, AWritableGameInAReadOnlyFolderIsSavedInPlaceAndANewOneIsRefused)
{
    // The existing file stays writable; only the folder turns read-only.
    test::writeFile(file("kept.vqr"), savedGameBytes({9, 11, 1, QStringLiteral("old game")}));
    start();
    guess(QStringLiteral("1"));
    // With read and search rights only, no file can be created in the folder.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    modal.answer(box::kAnswerNo);
    {
        // Without the override even root obeys the folder's mode.
        WithoutPermissionOverride ordinaryUser;
        // Writing into an existing file needs no write right on the folder, so this save goes
        // through, while a new name does need one.
        save(file("kept.vqr"));
        save(file("new.vqr"));
    }
    // The write right comes back so the temporary folder can be removed.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(readSavedGame(file("kept.vqr")).history, window->historyText());
    ASSERT_EQ(modal.boxes.size(), 1) << "only the new file is refused";
    EXPECT_TRUE(modal.boxes[0].prompt.startsWith(QStringLiteral("Error:70\r\n")))
        << "permission denied, not file not found: " << modal.boxes[0].prompt.toStdString();
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("kept.vqr")});
}

TEST_F(SavedGameWindowTest, ACommandLineNameThatIsNotUtf8IsABadFileName)
{
    char program[] = "quarlo";
    // Bytes above 0x7F that do not form UTF-8.
    char latin[] = "/tmp/partie-\xe9t\xe9.vqr";
    char* argv[] = {program, latin};
    bool readable = true;
    // commandLineOf reports through readable that the name could not be read.
    const QString commandLine = commandLineOf(2, argv, &readable);
    EXPECT_FALSE(readable);
    modal.answer(box::kAnswerNo);
    // The unreadable line opens nothing: one failure box with ID 18, and no game.
    start(commandLine, readable);
    ASSERT_EQ(modal.boxes.size(), 1);
    EXPECT_TRUE(modal.boxes[0].prompt.startsWith(QStringLiteral("Error:52\r\n")))
        << modal.boxes[0].prompt.toStdString();
    EXPECT_TRUE(modal.boxes[0].prompt.contains(QStringLiteral("ID : 18\r\n")));
    EXPECT_EQ(window->game().Tries, 0);
}

TEST_F(SavedGameWindowTest, ASaveThatCannotWriteKeepsTheExistingFile)
{
    // An old file that is shorter than the new history.
    const QByteArray old = "g\r11\r1\rold game\r\n";
    using Save = std::function<void()>;
    struct Case {
        const char* name;
        // around wraps the save with each case's setup and teardown.
        std::function<void(const Save&)> around;
        const char* failure;
    };
    const Case cases[] = {
        // The folder would let a new file take its place: the player's mark still holds.
        {"read-only file in a writable folder",
         [this](const Save& save) {
             const QString kept = file("kept.vqr");
             // The file loses its write rights while the folder keeps them.
             QFile::setPermissions(kept, QFile::ReadOwner | QFile::ReadOther);
             save();
             // The write right comes back so the next case can rewrite the file.
             QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner);
         },
         "Error:70\r\n"},
        {"read-only file in a read-only folder",
         [this](const Save& save) {
             const QString kept = file("kept.vqr");
             QFile::setPermissions(kept, QFile::ReadOwner);
             // Both the file and the folder become read-only.
             QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
             {
                 WithoutPermissionOverride ordinaryUser;
                 save();
             }
             QFile::setPermissions(dir.path(),
                                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
             QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner);
         },
         "Error:70\r\n"},
        {"write cut short half-way",
         [&old](const Save& save) {
             // The limit allows 16 bytes more than the old file, so the longer new history is cut
             // off half-way.
             FileSizeLimit limit(rlim_t(old.size()) + 16);
             save();
         },
         "Error:57\r\n"},
    };
    start();
    for (int i = 0; i < 30; ++i)
        guess(QStringLiteral("1"));  // a history longer than the old file
    const Snapshot before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same old file.
        test::writeFile(file("kept.vqr"), old);
        modal.boxes.clear();
        modal.answer(box::kAnswerNo);
        c.around([this] { save(file("kept.vqr")); });
        ASSERT_EQ(modal.boxes.size(), 1);
        EXPECT_TRUE(modal.boxes[0].prompt.startsWith(QString::fromLatin1(c.failure)))
            << modal.boxes[0].prompt.toStdString();
        EXPECT_TRUE(modal.boxes[0].prompt.contains(QStringLiteral("ID : 15\r\n")));
        // The old bytes survive every failure, including the half-way cut.
        EXPECT_EQ(test::readFile(file("kept.vqr")), old);
        EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("kept.vqr")})
            << "nothing left beside it";
        EXPECT_TRUE(snapshot() == before);
    }
}

// A saved game whose last line wraps to more rows than the box shows opens at its end,
// as the history stands after a try: from File > Open and from the command line.
TEST_F(SavedGameWindowTest, AGameWhoseLastLineIsTallerThanTheBoxOpensAtItsEnd)
{
    const QString path = file("tall.vqr");
    // 800 times "word " plus "end" makes 4003 characters in one line, which wraps to more rows
    // than the box shows.
    const QString words = QStringLiteral("word ").repeated(800) + QStringLiteral("end");
    // Many short lines then the tall one, the tall one alone, and one line made of six copies
    // after an intro.
    const std::pair<const char*, QString> histories[] = {
        {"lines, then a tall one", QStringLiteral("Intro\r\n1 small\r\n").repeated(30) + words},
        {"one tall line alone", words},
        {"a line of several pieces", QStringLiteral("Intro\r\n") + words.repeated(6)},
    };
    // Both ways show the window and wait until it is exposed, so the box has its real size when
    // scrolling is checked.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"File > Open", [this, &path] {
             start();
             window->show();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
             open(path);
         }},
        {"command line", [this, &path] {
             start(path);
             window->show();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
         }},
    };
    for (const auto& [what, history] : histories) {
        // The same file serves both ways of opening.
        writeSavedGame(path, {9, 101, 2, history});
        for (const auto& [how, openIt] : ways) {
            SCOPED_TRACE(std::string(what) + ", " + how);
            // Each way calls start, replacing the window from the previous pass.
            openIt();
            // Pending events are handled first, so layout and scrolling that wait on the event
            // loop are done.
            QCoreApplication::processEvents();
            auto* box = window->findChild<HistoryBox*>(QStringLiteral("Text1"));
            ASSERT_EQ(window->game().Tries, 2) << "opened";
            const QScrollBar* bar = box->verticalScrollBar();
            ASSERT_GT(bar->maximum(), 0) << "the history is taller than its box";
            EXPECT_EQ(bar->value(), bar->maximum()) << "the end in view";
            EXPECT_EQ(box->cursorPosition(), box->shownLength());
            // The last character's rect: its bottom inside the viewport means the end of the tall
            // line shows, not just its first rows.
            const QRect last = box->characterRect(box->shownLength() - 1);
            EXPECT_FALSE(last.isEmpty());
            EXPECT_LE(last.bottom(), box->viewport()->height()) << "the last line's end shows";
        }
    }
}

}  // namespace
}  // namespace quarlo
