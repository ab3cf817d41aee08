// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "game/state.h"
#include "platform/handlerguard.h"

#include <QLocale>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace quarlo {

// `names` in the order a reader of `locale` expects (the player's, by default).
QStringList sortedForReading(QStringList names, const QLocale& locale = QLocale());

// The language chooser `Langueform`: a small green tool window that lists the
// languages of the Langues folder. Selecting one makes it the program's language
// and closes the window; the close box or Escape closes it without a change. The window
// deletes itself when closed.
//
// | control | role                                                   |
// |---------|--------------------------------------------------------|
// | Label1  | the prompt; buddy of List1                             |
// | List1   | the languages, single selection, sorted for the player |
class Langueform : public QWidget {
    Q_OBJECT
public:
    // `settings` receives the choice; the languages are those of `programFolder`;
    // `langues` captions the main window again. The window is loaded (texts and
    // list) at once, but not shown.
    Langueform(Settings& settings, const QString& programFolder, std::function<void()> langues,
               QWidget* parent = nullptr);

    // Sets the texts and fills the list anew; a failure is reported under the
    // window's Load and leaves what was done so far.
    void Langueform_Load();
    // Applies the selected language: settings, language file, main window's
    // captions, then closes. A failure is reported and the window stays open.
    void List1_Click();

    // Places the window centred on `over` when it shows, else on its screen.
    void centre(const QWidget* over);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Deleted on closing, but only once its handlers have returned (see HandlerGuard).
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void fitList();
    void selectionChanged();
    void itemActivated(QListWidgetItem* item);

    Settings& m_settings;
    QString m_programFolder;
    std::function<void()> m_langues;
    QLabel* m_label1 = nullptr;
    QListWidget* m_list1 = nullptr;
    HandlerGuard m_guard{*this};
};

}  // namespace quarlo
