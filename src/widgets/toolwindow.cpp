// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "widgets/toolwindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QChildEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace quarlo {
namespace {

// Escape that no control of the window wanted closes the window.
class EscapeCloses : public QObject {
public:
    // As a child of the window, the filter is deleted along with it.
    explicit EscapeCloses(QWidget* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Keys reach the window only when the focused control did not accept them. Shift+Escape
        // and other modified presses pass through.
        if (watched == m_window && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                m_window->close();
                // Returning true consumes the press, so it goes no further.
                return true;
            }
        }
        return false;
    }

private:
    QWidget* m_window;
};

// Qt 6.4 lets no widget choose its role: a window that is a plain widget would be
// a filler, and a label that acts as a link a label.
constexpr char kDialogRole[] = "quarloAccessibleDialog";

// This is used both as the hidden parent's object name, to find it, and as a property, to
// recognise it.
constexpr char kSecondaryParent[] = "quarloSecondaryParent";

// The hidden parent of an owner's secondary windows. Qt would make them transient for
// it, a window never shown, and the window manager would not keep them above the
// owner: each is made transient for the owner itself as it shows.
class SecondaryParent : public QWidget {
public:
    // The Qt::Window flag makes it a separate top-level that is never shown, while still being a
    // child of the owner and deleted with it.
    explicit SecondaryParent(QWidget* owner)
        : QWidget(owner, Qt::Window)
    {
        setObjectName(QString::fromLatin1(kSecondaryParent));
        setProperty(kSecondaryParent, true);
    }

protected:
    void childEvent(QChildEvent* event) override
    {
        // Only children added after construction get the filter. Each is watched for its Show
        // event.
        if (event->added() && event->child()->isWidgetType())
            event->child()->installEventFilter(this);
        QWidget::childEvent(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Show comes before the window maps, while the window manager still listens.
        if (event->type() == QEvent::Show) {
            QWindow* shown = static_cast<QWidget*>(watched)->windowHandle();
            QWindow* owner = parentWidget()->windowHandle();
            // A window without a native handle yet is left as Qt made it.
            if (shown && owner)
                shown->setTransientParent(owner);
        }
        return false;
    }
};

class LinkAccessible : public QAccessibleWidget {
public:
    explicit LinkAccessible(LinkLabel* link)
        : QAccessibleWidget(link, QAccessible::Link)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // When no accessible name is set, the label's text stands in as the name.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const LinkLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        if (name == pressAction())
            Q_EMIT static_cast<LinkLabel*>(widget())->clicked();
        else
            QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* accessibleFactory(const QString& className, QObject* object)
{
    // Returning null lets Qt fall back to its own interfaces.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String(LinkLabel::staticMetaObject.className()))
        return new LinkAccessible(static_cast<LinkLabel*>(widget));
    // The dialog role depends on a property read when the interface is created, so it must be set
    // before that.
    if (widget->isWindow() && widget->property(kDialogRole).toBool())
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    return nullptr;
}

void installAccessibleFactory()
{
    // The static initializer runs once per process, so repeated calls, one per LinkLabel, install
    // the factory only once.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace

void presentAsDialog(QWidget* window)
{
    installAccessibleFactory();
    window->setProperty(kDialogRole, true);
}

QWidget* secondaryParent(QWidget* owner)
{
    if (!owner)
        return nullptr;
    QWidget* ownerWindow = owner->window();
    // When `owner` lies inside the hidden parent itself, that hidden parent is returned rather
    // than nesting a new one.
    if (ownerWindow->property(kSecondaryParent).toBool())
        return ownerWindow;
    auto* hidden = ownerWindow->findChild<QWidget*>(QString::fromLatin1(kSecondaryParent),
                                                    Qt::FindDirectChildrenOnly);
    // Reuses an existing direct child, so each owner window has at most one hidden parent.
    return hidden ? hidden : new SecondaryParent(ownerWindow);
}

void makeToolWindow(QWidget* window, QSize clientSize, const QString& role)
{
    // parentWidget() is read before setParent replaces it. A null parent gives a null result, and
    // the tool window becomes top-level.
    window->setParent(secondaryParent(window->parentWidget()),
                      Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The window is deleted after it closes, so pointers kept elsewhere must not outlive it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setFixedSize(clientSize);
    window->setWindowRole(role);
    // Parented to the window, the filter needs no separate cleanup.
    window->installEventFilter(new EscapeCloses(window));
    presentAsDialog(window);
}

QPoint keptOn(const QRect& area, const QRect& place)
{
    const auto within = [](int start, int length, int areaStart, int areaLength) {
        // For area 0..1920 and a place at 1800 of width 300: min(1800, 1620) = 1620. A width of
        // 2000 gives min(start, −80), which max lifts to 0.
        return std::max(areaStart, std::min(start, areaStart + areaLength - length));
    };
    return {within(place.left(), place.width(), area.left(), area.width()),
            within(place.top(), place.height(), area.top(), area.height())};
}

QPoint centredIn(const QRect& area, QSize size)
{
    QRect place(QPoint(), size);
    // moveCenter places the rectangle centred on the area; keptOn then pulls it fully onto the
    // area where it fits.
    place.moveCenter(area.center());
    return keptOn(area, place);
}

QSize frameSize(QWidget* window)
{
    // A window whose layout fixes its size has that size only once the layout ran.
    window->ensurePolished();
    if (QLayout* layout = window->layout())
        layout->activate();
    // Where the platform knows the frame before the window shows, it counts.
    window->winId();
    return window->size().grownBy(window->windowHandle()->frameMargins());
}

void centreOnScreen(QWidget* window, const QWidget* owner)
{
    // Prefers the owner's screen, so the window opens where the player is looking.
    const QScreen* screen = owner ? owner->screen() : window->screen();
    window->move(centredIn(screen->availableGeometry(), frameSize(window)));
}

void bringForward(QWidget* window)
{
    // The order matters: a hidden window cannot be raised or activated.
    window->show();
    window->raise();
    window->activateWindow();
}

LinkLabel::LinkLabel(QWidget* parent)
    : QLabel(parent)
{
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    // PlainText shows markup-like text exactly as written.
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::StrongFocus);
    installAccessibleFactory();
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Keypad Enter arrives with KeypadModifier, so that modifier is accepted too.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            Q_EMIT clicked();
            return;
        }
        break;
    default:
        break;
    }
    // Other keys, including modified Enter or Space, go to QLabel's own handling.
    QLabel::keyPressEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    // The focus frame is drawn after the label's text, so it appears on top.
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.backgroundColor = palette().color(backgroundRole());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A release outside the label cancels the click, letting a press be dragged away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

}  // namespace quarlo
