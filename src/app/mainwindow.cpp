// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "app/mainwindow.h"

#include "app/screenreaders.h"
#include "historybox/historybox.h"
#include "widgets/colours.h"
#include "lang/langtext.h"
#include "lang/languages.h"
#include "lang/qttranslations.h"
#include "persist/settings.h"
#include "platform/modal.h"
#include "platform/twips.h"
#include "scores/scoretexts.h"
#include "failure/failure.h"
#include "failure/procedures.h"
#include "failure/trap.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>
#include <utility>

namespace quarlo {

namespace {

QString textLanguageFile(const QString& programFolder, const QString& language)
{
    return languageFilePath(programFolder, textLanguage(programFolder, language));
}

const QColor kGreen(0, 128, 0);

QString withoutAccessKey(QString caption)
{
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(u'&');
    return caption.replace(u'\x01', u'&');
}

// The last line of a history, for a screen reader: a line of a damaged or hand-made
// saved game may run to a megabyte, of which the start is enough.
QString lastLine(const QString& history)
{
    qsizetype end = history.size();
    while (end > 0 && (history[end - 1] == u'\r' || history[end - 1] == u'\n'))
        --end;
    qsizetype start = end;
    while (start > 0 && history[start - 1] != u'\r' && history[start - 1] != u'\n')
        --start;
    return history.mid(start, std::min<qsizetype>(end - start, 1000));
}

constexpr short kLevelProcedures[5] = {proc::a_Click, proc::b_Click, proc::c_Click,
                                       proc::d_Click, proc::e_Click};
constexpr const char* kLevelNames[5] = {"a", "b", "c", "d", "e"};

}  // namespace

MainWindow::MainWindow(AppContext context, std::unique_ptr<RandomSource> random,
                       QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                              | Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_context(std::move(context))
    , m_random(random ? std::move(random) : std::make_unique<ClockRandom>())
    , m_session(*m_random, [](const QString& key) { return LangText(kMainSection, key); })
    , m_scoreBook(m_context.configFolder)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Quarlo"));
    buildControls();
    buildMenus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

MainWindow::~MainWindow()
{
    // The children's focus goes as they are destroyed, after this window's part is gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void MainWindow::buildControls()
{
    auto* client = new QWidget(this);
    client->setFixedSize(px(4680), px(3345));
    QPalette green = client->palette();
    green.setColor(QPalette::Window, kGreen);
    green.setColor(QPalette::WindowText, Qt::white);
    client->setPalette(green);
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    m_label1 = new QLabel(client);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setGeometry(twipRect(120, 120, 4455, 255));
    m_label1->setTextFormat(Qt::PlainText);

    m_text1 = new HistoryBox(client);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setGeometry(twipRect(120, 360, 4455, 2415));
    connect(m_text1, &HistoryBox::changed, this, &MainWindow::Text1_Change);

    m_text2 = new QLineEdit(client);
    m_text2->setObjectName(QStringLiteral("Text2"));
    m_text2->setGeometry(twipRect(480, 2880, 1695, 345));
    m_label1->setBuddy(m_text2);

    m_spoken = new SpokenStatus(client);

    m_command1 = new QPushButton(client);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setGeometry(twipRect(2400, 2880, 1815, 355));
    // Enter in the entry must not judge the guess: the button has to be pressed. Enter
    // on the focused button presses it, as Space does (outside a dialog an auto-default
    // button is nobody's default).
    m_command1->setAutoDefault(true);
    m_command1->setDefault(false);
    connect(m_command1, &QPushButton::clicked, this, &MainWindow::Command1_Click);
    // Whatever pressed the button, the next guess is typed without a click first.
    connect(m_command1, &QPushButton::clicked, m_text2, [this] {
        m_text2->setFocus();
        m_spoken->say(std::exchange(m_unsaid, QString()));
    });

    // The controls keep the desktop's light or dark colours inside the green window.
    for (QWidget* control : {static_cast<QWidget*>(m_text1), static_cast<QWidget*>(m_text2),
                             static_cast<QWidget*>(m_command1)})
        useDesktopColours(control);

    connect(qApp, &QApplication::focusChanged, this, &MainWindow::sayWhatWaitedForFocus);

    setTabOrder(m_text2, m_command1);
    setTabOrder(m_command1, m_text1);
    m_text2->setFocus();

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("Note"));
    m_note->setTextFormat(Qt::PlainText);
    // Room for two lines, so that a long note wraps in every language and at every
    // scale without the window changing its height.
    m_note->setWordWrap(true);
    m_note->setMinimumHeight(2 * m_note->fontMetrics().lineSpacing());
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(m_note, 1);
}

QAction* MainWindow::addItem(QMenu* menu, const char* name, void (MainWindow::*handler)())
{
    // Before the language texts arrive, items show the design caption: nothing.
    QAction* item = menu->addAction(QStringLiteral("&"));
    item->setObjectName(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this, handler);
    return item;
}

void MainWindow::addSeparator(QMenu* menu, const char* name)
{
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

void MainWindow::buildMenus()
{
    auto newMenu = [this](QWidget* parent, const char* name) {
        auto* menu = new QMenu(QStringLiteral("&"), parent);
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        return menu;
    };

    m_fichiers = newMenu(this, "Fichiers");
    menuBar()->addMenu(m_fichiers);
    m_newgame1 = addItem(m_fichiers, "newgame1", &MainWindow::newgame1_Click);
    addSeparator(m_fichiers, "Trait0");
    m_ouvrir = addItem(m_fichiers, "Ouvrir", &MainWindow::Ouvrir_Click);
    m_sauvegarder = addItem(m_fichiers, "Sauvegarder", &MainWindow::Sauvegarder_Click);
    m_scores = addItem(m_fichiers, "Scores", &MainWindow::Scores_Click);
    addSeparator(m_fichiers, "Trait1");
    m_quitter = addItem(m_fichiers, "Quitter", &MainWindow::Quitter_Click);
    setGameItemsEnabled(false);

    m_options = newMenu(this, "Options");
    menuBar()->addMenu(m_options);
    m_langue1 = addItem(m_options, "Langue1", &MainWindow::Langue1_Click);
    m_updateAtStart = addItem(m_options, "UpdateAtStart", &MainWindow::UpdateAtStart_Click);
    m_updateAtStart->setCheckable(true);
    addSeparator(m_options, "Trait2");
    m_niveau = newMenu(m_options, "Niveau");
    m_options->addMenu(m_niveau);
    for (int i = 0; i < 5; ++i) {
        m_levels[i] = m_niveau->addAction(QStringLiteral("&"));
        m_levels[i]->setObjectName(QString::fromLatin1(kLevelNames[i]));
        m_levels[i]->setCheckable(true);
        connect(m_levels[i], &QAction::triggered, this, [this, i] { levelItem_Click(i); });
    }
    m_levels[0]->setChecked(true);

    m_aide = newMenu(this, "Aide");
    menuBar()->addMenu(m_aide);
    m_maj = addItem(m_aide, "Maj", &MainWindow::Maj_Click);
    addSeparator(m_aide, "trait5");
    m_mnuDon = addItem(m_aide, "mnu_don", &MainWindow::mnu_don_Click);
    m_mnuDon->setText(QStringLiteral("&Don"));
    addSeparator(m_aide, "Trait3");
    m_regles = addItem(m_aide, "Regles", &MainWindow::Regles_Click);
    addSeparator(m_aide, "trait4");
    m_apropos = addItem(m_aide, "Apropos", &MainWindow::Apropos_Click);
#ifndef QUARLO_SELF_UPDATE
    // Built without the updater: the package manager updates the game.
    m_maj->setVisible(false);
    m_updateAtStart->setVisible(false);
#endif
}

const QString& MainWindow::historyText() const
{
    return m_text1->text();
}

bool MainWindow::main_Load()
{
    m_guard.opened();
    return trapOr(proc::main_Load, true, [this] {
        const std::optional<SettingsSetAside> setAside = loadSettingsStep();
        LanguageFile = textLanguageFile(m_context.programFolder, settings().Language);
        applyQtTranslations();  // the boxes' buttons already in the language
        if (setAside)
            tellSettingsSetAside(*setAside);
        if (!updateAtStartStep())
            return false;
        ShowLevel();
        langues();
        commandLineStep();
        return true;
    });
}

bool MainWindow::checkLoad()
{
    return trapOr(proc::main_Load, false, [this] {
        // No box: nobody is there to answer it.
        loadSettingsStep();
        LanguageFile = textLanguageFile(m_context.programFolder, settings().Language);
        applyQtTranslations();
        ShowLevel();
        langues();
        return true;
    });
}

void MainWindow::commandLineStep()
{
    if (m_context.commandLine.isEmpty())
        return;
    if (!m_context.commandLineReadable) {
        trap(proc::OpenGame, [] { throw Failure(err::kBadFileName); });
        return;
    }
    OpenGame(QString(m_context.commandLine).remove(u'"'));
}

// After a file dialog the focus may come back before the window is active again, or
// the window become active with the focus already in place: either may come last.
void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        sayWhatWaitedForFocus();
}

void MainWindow::sayWhatWaitedForFocus()
{
    const QWidget* now = QApplication::focusWidget();
    if (m_unsaidUntilFocus.isEmpty() || !isActiveWindow() || !now || now->window() != this)
        return;
    // Queued: readers hear the window's activation before the line, not the reverse.
    QMetaObject::invokeMethod(this, [this] {
        if (!m_unsaidUntilFocus.isEmpty())
            m_spoken->say(std::exchange(m_unsaidUntilFocus, QString()));
    }, Qt::QueuedConnection);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    m_guard.closing();
    main_Unload();
    event->accept();
}

void MainWindow::main_Unload()
{
    trap(proc::main_Unload, [this] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != this && w->isVisible())
                w->close();
        }
        SaveSettings(m_session.settingsToKeep(), m_context.configFolder());
    });
}

void MainWindow::Quitter_Click()
{
    m_guard.trap(proc::Quitter_Click, [this] { close(); });
}

void MainWindow::langues()
{
    auto main = [](const char* key) { return LangText(kMainSection, QString::fromLatin1(key)); };
    m_fichiers->setTitle(main("Fichier"));
    m_options->setTitle(main("Options"));
    m_aide->setTitle(main("Aide"));
    m_ouvrir->setText(main("Ouvrir"));
    m_sauvegarder->setText(main("Save"));
    m_quitter->setText(main("Quitter"));
    m_langue1->setText(main("Langues"));
    m_niveau->setTitle(main("Niveau"));
    m_mnuDon->setText(main("Don"));
    for (int i = 0; i < 5; ++i)
        m_levels[i]->setText(main(kLevelItems[i].captionKey));
    m_maj->setText(main("Update"));
    m_regles->setText(main("Regles"));
    m_apropos->setText(main("About"));
    m_label1->setText(main("Essayer"));
    showChange(m_session.languageChanged());
    m_command1->setText(main("Lancer"));
    m_newgame1->setText(main("NewGame"));
    m_updateAtStart->setText(main("UpdateAtStart"));
    m_scores->setText(scoreText("Menu"));

    nameForScreenReaders(m_text2, withoutAccessKey(m_label1->text()), m_text1);
    applyQtTranslations();
}

void MainWindow::ShowLevel()
{
    trap(proc::ShowLevel, [this] {
        for (int i = 0; i < 5; ++i) {
            if (settings().Level == kLevelItems[i].level) {
                for (int j = 0; j < 5; ++j)
                    m_levels[j]->setChecked(j == i);
                return;
            }
        }
        // A level that takes no guess is none of the items: no item may seem in force.
        if (!levelTakesGuesses(settings().Level)) {
            for (QAction* item : m_levels)
                item->setChecked(false);
        }
    });
}

int MainWindow::box(const char* promptKey, int style, const char* titleKey)
{
    return modal().messageBox(LangText(kMainSection, QString::fromLatin1(promptKey)), style,
                              LangText(kMainSection, QString::fromLatin1(titleKey)));
}

void MainWindow::setGameItemsEnabled(bool enabled)
{
    m_newgame1->setEnabled(enabled);
    m_sauvegarder->setEnabled(enabled);
}

// Shows what an action of the session changed, in the order the player sees it, and
// gives what the history gained for screen readers: the pieces added, or the last line
// of a history shown anew (its end, where play goes on).
QString MainWindow::showChange(const SessionChange& change)
{
    QString gained;
    if (change.gameStarted) {
        setGameItemsEnabled(true);
        m_note->clear();  // told once, about the game before
    }
    if (change.box)
        modal().messageBox(change.box->prompt, change.box->style, change.box->title);
    if (change.history) {
        m_text1->setText(*change.history);
        gained = lastLine(*change.history);
    }
    if (!change.append.isEmpty()) {
        m_text1->append(change.append);
        gained += u'\n' + change.append;
    }
    if (change.gameItems)
        setGameItemsEnabled(*change.gameItems);
    if (change.levelChanged)
        ShowLevel();
    if (change.clearEntry)
        m_text2->clear();
    return gained;
}

void MainWindow::Command1_Click()
{
    m_guard.trap(proc::Command1_Click, [this] {
        const SessionChange change = m_session.tryGuess(m_text2->text());
        m_unsaid = showChange(change);
        if (change.won)
            recordWin(*change.won);
    });
}

void MainWindow::newgame1_Click()
{
    m_guard.trap(proc::newgame1_Click, [this] { m_spoken->say(showChange(m_session.newGame())); });
}

void MainWindow::levelItem_Click(int index)
{
    m_guard.trap(kLevelProcedures[index],
                 [this, index] { m_spoken->say(showChange(m_session.chooseLevel(index))); });
}

void MainWindow::Text1_Change()
{
    trap(proc::Text1_Change, [this] {
        m_text1->setCursorPosition(m_text1->shownLength());
        m_text1->ensureVisible(m_text1->cursorPosition());
    });
}

}  // namespace quarlo
