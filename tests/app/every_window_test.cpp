// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// Every secondary window in every shipped language, at the scale this run was started
// with (ctest runs it at 1, 1.5 and 2 on a 1280x1024 screen): it opens centred and
// whole, no text of it is cut, and an access key pressed in it acts in it alone,
// without a clash.
#include "app/mainwindow.h"
#include "widgets/toolwindow.h"
#include "support/configfolder.h"
#include "support/fixedrandom.h"
#include "support/fixtures.h"
#include "support/scriptedmodal.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QShortcutEvent>
#include <QStyle>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace quarlo {
namespace {

// Collects the base name of every .lng file in the source tree's Langues folder, so "English.lng"
// gives "English", in the name order QDir sorts by. The same list seeds the fixture's folder and
// parameterises the suite, so a file added there is tested by every test below.
QStringList shippedLanguages()
{
    QStringList names;
    for (const QString& file : QDir(QStringLiteral(QUARLO_SOURCE_DATA_DIR "/Langues"))
                                   .entryList({QStringLiteral("*.lng")}, QDir::Files))
        names << QFileInfo(file).completeBaseName();
    return names;
}

// The menu item that opens each window, and the window's name.
struct Secondary {
    const char* item;
    const char* window;
};
// Each pair is looked up by object name in open(): the item as a QAction of the main window, the
// window as a widget among its descendants. Every test walks these four in this order.
constexpr Secondary kSecondaries[] = {
    {"Langue1", "Langueform"}, {"Regles", "Regles1"}, {"Apropos", "Apropos2"}, {"Scores", "Scores"}};

// Records where Qt sends each shortcut and whether it found more than one owner for
// the keys; nothing acts on them.
class ShortcutRecorder : public QObject {
public:
    struct Sent {
        QObject* owner;
        bool ambiguous;
    };
    // Installed on the application, the filter sees shortcut events addressed to any object; the
    // destructor removes it, so a recorder records only the key presses made while it lives.
    ShortcutRecorder() { qApp->installEventFilter(this); }
    ~ShortcutRecorder() override { qApp->removeEventFilter(this); }
    std::vector<Sent> sent;

protected:
    // Returning true swallows each shortcut event, so no action runs and no window opens or closes
    // while keys are tried; every other event passes on untouched.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        sent.push_back({watched, static_cast<QShortcutEvent*>(event)->isAmbiguous()});
        return true;
    }
};

// A widget belongs when its top-level window is the given one; an action belongs when any widget
// it is attached to lies in that window. Any other kind of owner returns false and so is reported
// as acting elsewhere.
bool belongsTo(QObject* owner, const QWidget* window)
{
    if (auto* widget = qobject_cast<QWidget*>(owner))
        return widget->window() == window;
    if (auto* action = qobject_cast<QAction*>(owner)) {
        const auto objects = action->associatedObjects();
        return std::any_of(objects.begin(), objects.end(), [window](QObject* o) {
            auto* w = qobject_cast<QWidget*>(o);
            return w && w->window() == window;
        });
    }
    return false;
}

// Gives the class and object name and, for a widget, the name of its top-level window, for the
// failure messages below.
std::string describe(QObject* owner)
{
    QString text = QString::fromLatin1(owner->metaObject()->className()) + u' ' + owner->objectName();
    if (auto* widget = qobject_cast<QWidget*>(owner))
        text += QStringLiteral(" of ") + widget->window()->objectName();
    return text.toStdString();
}

class EveryWindow : public ::testing::TestWithParam<QString> {
protected:
    // The language under test is selected in the folder before the main window is built and
    // loaded, so main_Load runs with it.
    EveryWindow()
    {
        for (const QString& language : shippedLanguages())
            folder.addShippedLanguage(language);
        folder.selectLanguage(GetParam());
        window = std::make_unique<MainWindow>(AppContext::forThisProgram(),
                                              std::make_unique<test::FixedRandom>());
        window->main_Load();
        centreOnScreen(window.get(), nullptr);  // as at start
        window->show();
        // Later opens, and the main window's own key check, start from the main window being
        // active.
        activate(window.get());
    }

    static QScreen* screen() { return QGuiApplication::primaryScreen(); }

    // An ASSERT here ends only this helper, not the calling test; the failure is still recorded.
    static void activate(QWidget* w)
    {
        w->activateWindow();
        // The offscreen platform activates no tool window: as a window manager does.
        if (QApplication::activeWindow() != w)
            QApplication::setActiveWindow(w);
        ASSERT_EQ(QApplication::activeWindow(), w);
    }

    QWidget* open(const Secondary& secondary)
    {
        window->findChild<QAction*>(QString::fromLatin1(secondary.item))->trigger();
        // findChild searches only the main window's descendants, so a secondary window is found
        // only if parented to it; otherwise nullptr is returned and the callers assert on it.
        auto* opened = window->findChild<QWidget*>(QString::fromLatin1(secondary.window));
        if (opened)
            activate(opened);
        return opened;
    }

    // Alt with each letter and digit, pressed in `active`: who would act on it.
    static void expectKeysActIn(QWidget* active)
    {
        // Thirty-six keys; a fresh recorder per key keeps each key's owners apart.
        for (char key : std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
            ShortcutRecorder recorder;
            QWidget* focus = active->focusWidget() ? active->focusWidget() : active;
            QTest::keyClick(focus, key, Qt::AltModifier);
            // A key with no recorded owner checks nothing, so letters no one uses pass.
            for (const auto& sent : recorder.sent) {
                SCOPED_TRACE(std::string("Alt+") + key);
                EXPECT_FALSE(sent.ambiguous) << "two owners of one access key";
                EXPECT_TRUE(belongsTo(sent.owner, active))
                    << "acts on " << describe(sent.owner) << " in another window";
            }
        }
    }

    test::ProgramFolder folder;
    test::ConfigFolder config;
    test::ScriptedModal modal;
    std::unique_ptr<MainWindow> window;
};

TEST_P(EveryWindow, OpensCentredAndWholeOnTheScreenAboveTheMainWindow)
{
    const QRect area = screen()->availableGeometry();
    for (const Secondary& secondary : kSecondaries) {
        SCOPED_TRACE(secondary.window);
        QWidget* opened = open(secondary);
        ASSERT_TRUE(opened && opened->isVisible());
        const QRect place = opened->frameGeometry();
        EXPECT_TRUE(area.contains(place)) << "not whole: " << place.x() << "," << place.y() << " "
                                          << place.width() << "x" << place.height();
        // QRect::center rounds down: on a 1280x1024 area at 0,0 it is (1279/2, 1023/2) = (639,
        // 511). A window one pixel off on each axis still gives a Manhattan length of 2 and
        // passes.
        EXPECT_LE((place.center() - area.center()).manhattanLength(), 2)
            << "not centred: the middle at " << place.center().x() << "," << place.center().y();
        EXPECT_EQ(opened->windowHandle()->transientParent(), window->windowHandle())
            << "the window manager keeps it above the main window";
        // Closing each window before the next keeps only one secondary open at a time.
        opened->close();
    }
}

TEST_P(EveryWindow, ShowsEveryTextWhole)
{
    for (const Secondary& secondary : kSecondaries) {
        SCOPED_TRACE(secondary.window);
        QWidget* opened = open(secondary);
        ASSERT_TRUE(opened);
        QList<QWidget*> texts;
        for (QLabel* label : opened->findChildren<QLabel*>())
            texts << label;
        for (QAbstractButton* button : opened->findChildren<QAbstractButton*>())
            texts << button;
        for (QWidget* text : texts) {
            // Hidden widgets and those inside another top-level window, such as a nested dialog,
            // are not this window's visible text.
            if (!text->isVisible() || text->window() != opened)
                continue;
            SCOPED_TRACE(text->objectName().toStdString());
            const auto* label = qobject_cast<QLabel*>(text);
            // Picture labels carry no text to cut. As the list holds only labels and buttons, any
            // text that is not a button reaches the word-wrap branch below as a label.
            if (label && !label->pixmap().isNull())
                continue;
            // A label needs its size hint; a button its caption beside its margins
            // (its hint adds the style's least width, which designed buttons need not have).
            QSize needed = text->sizeHint();
            if (const auto* button = qobject_cast<QAbstractButton*>(text)) {
                // The ampersand marking the access key is not drawn, so it is removed before
                // measuring.
                const QString caption = QString(button->text()).remove(u'&');
                needed = QSize(button->fontMetrics().horizontalAdvance(caption)
                                   + 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin),
                               button->fontMetrics().height());
            } else if (label->wordWrap()) {
                // A wrapping label may take any width; only the height its text needs at its
                // current width is required.
                needed = QSize(0, label->heightForWidth(label->width()));
            }
            EXPECT_GE(text->width(), needed.width()) << "cut across";
            EXPECT_GE(text->height(), needed.height()) << "cut below";
            // The text's rectangle in the window's coordinates must also lie inside the window.
            const QRect inWindow(text->mapTo(opened, QPoint()), text->size());
            EXPECT_TRUE(opened->rect().contains(inWindow)) << "beyond the window's edge";
        }
        opened->close();
    }
}

TEST_P(EveryWindow, AccessKeysActWhereTheyArePressedWithoutAClash)
{
    {
        SCOPED_TRACE("main window");
        expectKeysActIn(window.get());
    }
    for (const Secondary& secondary : kSecondaries) {
        SCOPED_TRACE(secondary.window);
        QWidget* opened = open(secondary);
        ASSERT_TRUE(opened);
        expectKeysActIn(opened);
        opened->close();
        // Reactivating the main window after each close gives every secondary the same starting
        // point.
        activate(window.get());
    }
}

// Each language name becomes the instance's name, so it must be a valid gtest name: letters,
// digits and underscores only, and no two alike.
INSTANTIATE_TEST_SUITE_P(Shipped, EveryWindow, ::testing::ValuesIn(shippedLanguages()),
                         [](const auto& one) { return one.param.toStdString(); });

}  // namespace
}  // namespace quarlo
