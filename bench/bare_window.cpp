// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// A bare Qt main window shaped like the game's: the same four controls and menus,
// no files read, no logic. Start-up time and memory are measured against it. Asked to
// end (SIGTERM), it closes its window and leaves its event loop, as the game does: a
// program killed outright would skip the exit being measured.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>

#include <csignal>

#include <unistd.h>

namespace {
int quitPipe[2];
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    auto* client = new QWidget(&window);
    client->setFixedSize(312, 223);
    (new QLabel(QStringLiteral("Label"), client))->setGeometry(8, 8, 297, 17);
    (new QPlainTextEdit(QStringLiteral("History"), client))->setGeometry(8, 24, 297, 161);
    (new QLineEdit(client))->setGeometry(32, 192, 113, 23);
    (new QPushButton(QStringLiteral("Try"), client))->setGeometry(160, 192, 121, 24);
    window.setCentralWidget(client);
    const char* menus[][7] = {
        {"File", "New game", "-", "Open", "Save", "-", "Quit"},
        {"Options", "Language", "Check at start", "-", nullptr},
        {"Help", "Update", "-", "Donate", "-", "Rules", "About"},
    };
    for (const auto& m : menus) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(m[0]));
        for (int i = 1; i < 7 && m[i]; ++i) {
            if (m[i][0] == '-')
                menu->addSeparator();
            else
                menu->addAction(QString::fromLatin1(m[i]));
        }
    }
    QMenu* level = window.menuBar()->actions()[1]->menu()->addMenu(QStringLiteral("Level"));
    for (const char* item : {"10", "100", "1000", "10000", "100000"})
        level->addAction(QString::fromLatin1(item))->setCheckable(true);
    if (::pipe(quitPipe) != 0)
        return 1;
    std::signal(SIGTERM, [](int) { (void)!::write(quitPipe[1], "q", 1); });
    QSocketNotifier quit(quitPipe[0], QSocketNotifier::Read);
    QObject::connect(&quit, &QSocketNotifier::activated, &window, &QWidget::close);
    // Where the game puts its window: under a pointer resting mid-screen, both pay
    // for the same cursor.
    window.adjustSize();
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
    window.show();
    return QApplication::exec();
}
