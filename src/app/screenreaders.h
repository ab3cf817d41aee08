// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>
#include <QWidget>

namespace quarlo {

// Gives the guess entry and the history names and descriptions of their own, in the
// current language: the entry is named after the prompt above it, the history after
// the language file's desktop texts.
void nameForScreenReaders(QWidget* entry, const QString& prompt, QWidget* history);

// Says texts to screen readers while the focus stays where it is, and shows nothing:
// a notification of no size in a status bar of no size. Qt 6.4 has no announcement,
// and a reader presents a text added to a widget without the focus (the history)
// only while the focus is there; a notification that shows it presents at once, and
// in a status bar without naming its role.
class SpokenStatus : public QWidget {
    Q_OBJECT
public:
    explicit SpokenStatus(QWidget* parent);

    // Says the non-empty lines of `lines`, one after the other; nothing when there
    // are none. The same text again is said again.
    void say(const QString& lines);

    // The notification that says the texts.
    QWidget* notice() const { return m_notice; }

private:
    QWidget* m_notice;
};

}  // namespace quarlo
