// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "updater/selfupdate.h"
#include "updater/texts.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quarlo::updater {

// The updater's small window: the step under way, a progress bar, and Cancel, which
// becomes Close when the update has stopped and says why.
class UpdateWindow : public QWidget {
    Q_OBJECT
public:
    UpdateWindow(SelfUpdate& update, const UpdaterTexts& texts);

    // Runs the update; true when the new game was started.
    bool runUpdate();

    QString stepText() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showStep(SelfUpdate::Step step, const QString& version);
    void showProgress(qint64 done, qint64 total);
    void buttonClicked();

    SelfUpdate& m_update;
    const UpdaterTexts& m_texts;
    QLabel* m_step;
    QProgressBar* m_progress;
    QPushButton* m_button;
    bool m_finished = false;
    // The new game did not start: the old one comes back once the player has read why.
    bool m_startOldGame = false;
};

}  // namespace quarlo::updater
