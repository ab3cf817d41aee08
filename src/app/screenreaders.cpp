// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "app/screenreaders.h"

#include "lang/langtext.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace quarlo {
namespace {

// Qt asks this factory for each object that needs an accessible interface, and a null answer
// leaves Qt's default. The SpokenStatus itself, matched by class name, gets the status bar role;
// its notice, found through its parent, gets the notification role.
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(SpokenStatus::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StatusBar);
    // qobject_cast gives null when the parent is not a SpokenStatus, so other widgets keep their
    // default interfaces.
    auto* status = object ? qobject_cast<SpokenStatus*>(object->parent()) : nullptr;
    if (status && object == status->notice())
        return new QAccessibleWidget(status->notice(), QAccessible::Notification);
    return nullptr;
}

}  // namespace

void nameForScreenReaders(QWidget* entry, const QString& prompt, QWidget* history)
{
    auto text = [](const char* key) { return LangText(kDesktopSection, QString::fromLatin1(key)); };
    entry->setAccessibleName(prompt);
    entry->setAccessibleDescription(text("EntryHelp"));
    history->setAccessibleName(text("History"));
    history->setAccessibleDescription(text("HistoryHelp"));
}

SpokenStatus::SpokenStatus(QWidget* parent)
    : QWidget(parent)
    , m_notice(new QWidget(this))
{
    // The function-local static installs the factory once per process, however many SpokenStatus
    // objects are made.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("SpokenStatus"));
    // With no size and no mouse input, it neither shows nor takes clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    m_notice->setGeometry(0, 0, 0, 0);
    m_notice->hide();
}

void SpokenStatus::say(const QString& lines)
{
    // Carriage returns become breaks, empty lines are dropped, and the rest are joined by spaces:
    // "a\r\n\r\nb" gives "a b".
    const QString text =
        QString(lines).replace(u'\r', u'\n').split(u'\n', Qt::SkipEmptyParts).join(u' ');
    if (text.isEmpty())
        return;
    // Readers present a notification when it shows: hidden first, it shows anew.
    m_notice->hide();
    // The name is set while the notice is hidden, so the show that follows presents the new text.
    m_notice->setAccessibleName(text);
    m_notice->show();
}

}  // namespace quarlo
