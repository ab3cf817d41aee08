// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "app/appcontext.h"
#include "game/random.h"
#include "game/session.h"
#include "platform/handlerguard.h"
#include "scores/scorebook.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace quarlo {

class Apropos2;
class HistoryBox;
class Langueform;
class Regles1;
struct SettingsSetAside;
class SpokenStatus;
class ScoresWindow;

// The main window `main`.
//
// | control       | role                                            |
// |---------------|-------------------------------------------------|
// | Label1        | prompt above the history; buddy of Text2        |
// | Text1         | the history, read-only but selectable           |
// | Text2         | the guess entry                                 |
// | Command1      | the try button (not the default button)         |
// | Fichiers      | File menu: newgame1, Ouvrir, Sauvegarder, Scores, Quitter |
// | Options       | Langue1, UpdateAtStart, Niveau (a .. e)         |
// | Aide          | Maj, mnu_don, Regles, Apropos                   |
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppContext context = AppContext::forThisProgram(),
                        std::unique_ptr<RandomSource> random = nullptr,
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up, before the window shows. False when the program must end at once
    // (the updater was started).
    bool main_Load();
    // The start-up that an update asks of a new game before installing it: the
    // settings, the language file, the captions; no update check, no saved game,
    // nothing written. False on a failure (reported as main_Load's).
    bool checkLoad();

    // Puts the current language's texts on the menus and controls; the history box
    // is reset to the introductory text.
    void langues();
    void ShowLevel();
    void OpenGame(const QString& path);

    Settings& settings() { return m_session.settings(); }
    Game& game() { return m_session.game(); }
    const QString& historyText() const;

    // Handlers, public so that the whole window can be driven from tests.
    void Command1_Click();
    void newgame1_Click();
    void levelItem_Click(int index);
    void Text1_Change();
    void Quitter_Click();
    void Ouvrir_Click();
    void Sauvegarder_Click();
    void Langue1_Click();
    void UpdateAtStart_Click();
    void Maj_Click();
    void mnu_don_Click();
    void Regles_Click();
    void Apropos_Click();
    void Scores_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void sayWhatWaitedForFocus();
    void buildControls();
    void buildMenus();
    QAction* addItem(QMenu* menu, const char* name, void (MainWindow::*handler)());
    void addSeparator(QMenu* menu, const char* name);
    void main_Unload();
    std::optional<SettingsSetAside> loadSettingsStep();
    // Tells the player, once, that the settings file gave nothing and where it went.
    void tellSettingsSetAside(const SettingsSetAside& setAside);
    bool updateAtStartStep();
    // Styles, layout and the native window, made before the window shows.
    void buildNativeWindow();
    void commandLineStep();
    void setGameItemsEnabled(bool enabled);
    QString showChange(const SessionChange& change);
    int box(const char* promptKey, int style, const char* titleKey);
    QString updaterPath() const;
    // Adds a won game to the record of scores; a failure is reported, play goes on.
    void recordWin(const WonGame& game);

    AppContext m_context;
    std::unique_ptr<RandomSource> m_random;
    Session m_session;
    ScoreBook m_scoreBook;
    // The file name the open and save dialogs share: the last one chosen in either.
    QString m_dialogFileName;

    QLabel* m_label1 = nullptr;
    HistoryBox* m_text1 = nullptr;
    QLineEdit* m_text2 = nullptr;
    QPushButton* m_command1 = nullptr;
    SpokenStatus* m_spoken = nullptr;
    // The status line under the game: a new record, or why a win did not count.
    QLabel* m_note = nullptr;
    // What the last try added to the history, said once the focus is back in the entry.
    QString m_unsaid;
    // What an opened game showed while another window (the file dialog) had the focus,
    // said once the focus is back in this window: a reader says nothing of a window
    // that is not active, and the focus coming back would cut it short.
    QString m_unsaidUntilFocus;

    QMenu* m_fichiers = nullptr;
    QMenu* m_options = nullptr;
    QMenu* m_niveau = nullptr;
    QMenu* m_aide = nullptr;
    QAction* m_newgame1 = nullptr;
    QAction* m_ouvrir = nullptr;
    QAction* m_sauvegarder = nullptr;
    QAction* m_scores = nullptr;
    QAction* m_quitter = nullptr;
    QAction* m_langue1 = nullptr;
    QAction* m_updateAtStart = nullptr;
    QAction* m_levels[5] = {};
    QAction* m_maj = nullptr;
    QAction* m_mnuDon = nullptr;
    QAction* m_regles = nullptr;
    QAction* m_apropos = nullptr;

    QPointer<Langueform> m_langueform;  // the language chooser while it is open
    // The rules and about windows while they are open (they delete themselves on closing).
    QPointer<Regles1> m_regles1;
    QPointer<Apropos2> m_apropos2;
    QPointer<ScoresWindow> m_scoresWindow;
    // Its click handlers may wait on an error report: one at a time each, and after
    // the window has closed they open nothing more.
    HandlerGuard m_guard{*this};
};

}  // namespace quarlo
