// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "updater/updatewindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace quarlo::updater {

// The window shows no steps by itself; they arrive from the update's signals, which are connected
// at the end of this constructor. Before that, it shows only the title and Cancel.
UpdateWindow::UpdateWindow(SelfUpdate& update, const UpdaterTexts& texts)
    : m_update(update), m_texts(texts), m_step(new QLabel(this)),
      m_progress(new QProgressBar(this)), m_button(new QPushButton(this))
{
    setWindowTitle(m_texts.text("Titre"));
    m_step->setObjectName(QStringLiteral("step"));
    m_step->setWordWrap(true);
    // The version shown comes from the unsigned version file: never markup.
    m_step->setTextFormat(Qt::PlainText);
    m_step->setMinimumWidth(360);
    m_progress->setObjectName(QStringLiteral("progress"));
    // A range of 0 to 0 shows a busy bar until showProgress gets a known total.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_button->setObjectName(QStringLiteral("button"));
    m_button->setText(m_texts.text("Annuler"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_step);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    // Connected after the widgets are set up, so a signal that arrives can always find them.
    connect(m_button, &QPushButton::clicked, this, &UpdateWindow::buttonClicked);
    connect(&m_update, &SelfUpdate::stepChanged, this, &UpdateWindow::showStep);
    connect(&m_update, &SelfUpdate::progress, this, &UpdateWindow::showProgress);
}

QString UpdateWindow::stepText() const
{
    return m_step->text();
}

// Success leaves the button and the bar as they are. Any failure turns the window into a report:
// the reason goes in the label and the button becomes Close.
bool UpdateWindow::runUpdate()
{
    try {
        m_update.run();
        // Done: the window no longer holds the program open.
        m_finished = true;
        return true;
    } catch (const UpdateFailure& failure) {
        m_step->setText(m_texts.failure(failure));
        // Only NoStart leads to the old game being started again, and that happens later, when the
        // window closes.
        m_startOldGame = failure.kind() == UpdateFailure::Kind::NoStart;
    } catch (const std::exception& other) {
        // An error that is not an UpdateFailure is shown as a Disk failure, with its what() text
        // as %1.
        m_step->setText(m_texts.failure(UpdateFailure(UpdateFailure::Kind::Disk,
                                                      QString::fromLocal8Bit(other.what()))));
    }
    m_finished = true;
    m_progress->hide();
    m_button->setText(m_texts.text("Fermer"));
    m_button->setEnabled(true);
    // The failure text may be much longer than a step, so the window is resized to fit it.
    adjustSize();
    return false;
}

void UpdateWindow::showStep(SelfUpdate::Step step, const QString& version)
{
    // Indexed by the Step value, so this order must match the order of SelfUpdate::Step.
    static const char* const keys[] = {"Recherche",    "Telechargement", "Verification",
                                       "Decompression", "Installation",  "Demarrage"};
    m_step->setText(m_texts.text(keys[static_cast<int>(step)], version));
    // Cancel is only offered while the update says it can still be stopped. This also re-enables
    // it after buttonClicked disabled it.
    m_button->setEnabled(m_update.cancellable());
    m_progress->setRange(0, 0);
}

void UpdateWindow::showProgress(qint64 done, qint64 total)
{
    // An unknown or zero total returns to the busy bar and avoids dividing by zero.
    if (total <= 0) {
        m_progress->setRange(0, 0);
        return;
    }
    m_progress->setRange(0, 1000);
    // Per mille of the total: done 3 of total 8 gives 3000 / 8 = 375.
    m_progress->setValue(int(done * 1000 / total));
}

// The close box during the update is Cancel: the window stays to say what happened.
void UpdateWindow::closeEvent(QCloseEvent* event)
{
    if (m_finished) {
        // std::exchange clears the flag, so a second close does not start the old game again.
        if (std::exchange(m_startOldGame, false))
            m_update.startInstalledGame();
        event->accept();
        return;
    }
    m_update.cancel();
    // While the update runs, the window ignores the close and stays open, so the player can read
    // the outcome.
    event->ignore();
}

void UpdateWindow::buttonClicked()
{
    if (m_finished) {
        // Goes through closeEvent, which may start the old game.
        close();
        return;
    }
    m_update.cancel();
    // Disabled so that a cancel already asked for is not asked again.
    m_button->setEnabled(false);
}

}  // namespace quarlo::updater
