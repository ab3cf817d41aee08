// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// The Help menu's windows and links (rules, about, donation), and the scores window.
#include "app/mainwindow.h"

#include "info/addresses.h"
#include "info/apropos2.h"
#include "info/regles1.h"
#include "widgets/toolwindow.h"
#include "platform/urlopener.h"
#include "scores/record.h"
#include "scores/scorebook.h"
#include "scores/scoretexts.h"
#include "scores/scoreswindow.h"
#include "failure/procedures.h"
#include "failure/trap.h"

#include <QLabel>

namespace quarlo {
namespace {

// A window already open is only brought forward: it is not loaded again. Otherwise
// it is made, loaded (its texts read now) and opened centred. One closed while its
// handler still waits is gone, though not yet deleted. Loading may wait on an error
// report: when the main window has closed meanwhile, the new window does not open.
template <class Window, class Make>
void showOnce(QPointer<Window>& open, QWidget* owner, const HandlerGuard& ownerGuard, Make make,
              void (Window::*load)())
{
    if (!open || !open->isVisible()) {
        open = make();
        (open->*load)();
        if (ownerGuard.closed()) {
            open->close();
            return;
        }
        centreOnScreen(open, owner);
    }
    bringForward(open);
}

}  // namespace

void MainWindow::mnu_don_Click()
{
    m_guard.trap(proc::mnu_don_Click, [] { openLink(QString::fromLatin1(address::kDonationPage)); });
}

void MainWindow::Regles_Click()
{
    m_guard.trap(proc::Regles_Click, [this] {
        showOnce(m_regles1, this, m_guard, [this] { return new Regles1(this); }, &Regles1::Regles1_Load);
    });
}

void MainWindow::Apropos_Click()
{
    m_guard.trap(proc::Apropos_Click, [this] {
        showOnce(m_apropos2, this, m_guard, [this] { return new Apropos2(m_context.programFolder, this); },
                 &Apropos2::Apropos_Load);
    });
}

void MainWindow::Scores_Click()
{
    m_guard.trap(proc::Scores_Click, [this] {
        showOnce(m_scoresWindow, this, m_guard,
                 [this] { return new ScoresWindow(m_scoreBook, scoreLevelIndex(settings().Level), this); },
                 &ScoresWindow::Scores_Load);
    });
}

void MainWindow::recordWin(const WonGame& game)
{
    m_note->clear();
    trap(proc::RecordWin, [this, &game] {
        const RecordedWin win = m_scoreBook.recordWin(game);
        // Beside the win line, never in it: the history and the win box stay as they are.
        const QString note = winNote(win.outcome, win.levelIndex, win.game.tries);
        m_note->setText(note);
        if (!note.isEmpty())
            m_unsaid += u'\n' + note;
        // An open scores window shows the new game at once.
        if (counted(win.outcome) && m_scoresWindow && m_scoresWindow->isVisible())
            m_scoresWindow->refresh();
    });
}

}  // namespace quarlo
