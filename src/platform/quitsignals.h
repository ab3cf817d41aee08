// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QObject>

class QSocketNotifier;

namespace quarlo::platform {

// Turns the signals that ask a desktop program to end (SIGTERM, SIGINT, SIGHUP:
// kill, Ctrl+C, the end of a session) into a Qt signal delivered on the event loop,
// so that the program can close its window the ordinary way and save what it must.
// A second signal of the same kind ends the program at once, in case closing hangs.
// One instance at a time; the previous handlers come back when it is destroyed.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readPending();

    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace quarlo::platform
