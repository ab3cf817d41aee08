// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "info/regles1.h"

#include "widgets/colours.h"
#include "widgets/toolwindow.h"
#include "lang/langtext.h"
#include "platform/twips.h"
#include "failure/procedures.h"
#include "failure/trap.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace quarlo {
namespace {

const QColor kGreen(0, 128, 0);

// The editor knows one kind of line break.
QString shown(QString text)
{
    // Whole CR LF pairs must be replaced before lone CRs: the other order would turn each CR LF
    // into two line feeds and double every break. For example, "a\r\nb\rc" becomes "a\nb\nc".
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

}  // namespace

Regles1::Regles1(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Regles1"));
    // The window gets a fixed size and is deleted when it closes.
    makeToolWindow(this, QSize(px(4680), px(3090)), QStringLiteral("quarlo-rules"));
    QPalette green = palette();
    green.setColor(QPalette::Window, kGreen);
    setPalette(green);
    // Without auto-fill the green Window colour would not be painted behind the controls.
    setAutoFillBackground(true);

    m_text1 = new QPlainTextEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setGeometry(twipRect(120, 120, 4455, 2415));
    // The vertical bar always shows, and lines wrap at the editor's width, so no text runs off
    // sideways and no horizontal bar is needed.
    m_text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on to the button, as in any dialog, instead of typing a tab.
    m_text1->setTabChangesFocus(true);
    useDesktopColours(m_text1);

    m_command1 = new QPushButton(QStringLiteral("Ok"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setGeometry(twipRect(1853, 2640, 975, 375));
    useDesktopColours(m_command1);
    // Enter on the focused button closes, as Space does.
    m_command1->setAutoDefault(true);
    connect(m_command1, &QPushButton::clicked, this, &Regles1::Command1_Click);
}

void Regles1::closeEvent(QCloseEvent* event)
{
    // While the guard reports that deletion must wait, deletion on close is switched off here, so
    // the window is not destroyed under a handler that is still running.
    if (m_guard.holdDeletion())
        setAttribute(Qt::WA_DeleteOnClose, false);
    QWidget::closeEvent(event);
}

void Regles1::Regles1_Load()
{
    m_guard.trap(proc::Regles1_Load, [this] {
        setWindowTitle(LangText(kReglesSection, QStringLiteral("Titre")));
        const QString rules = LangText(kReglesSection, QStringLiteral("Texte"));
        // LangText turns each "%CRLF%" into CR LF, and shown reduces that to the editor's single
        // line feed.
        m_text1->setPlainText(shown(rules));
        // The title is read first in the same trapped block, so a failure in the rules text still
        // leaves the title in place.
        m_text1->setAccessibleName(windowTitle());
    });
}

void Regles1::Command1_Click()
{
    // Closing from inside the trapped handler passes through closeEvent, where the guard decides
    // whether deletion waits.
    m_guard.trap(proc::Regles1_Command1_Click, [this] { close(); });
}

}  // namespace quarlo
