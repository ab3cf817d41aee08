// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "lang/langueform.h"

#include "lang/langtext.h"
#include "lang/languages.h"
#include "widgets/toolwindow.h"
#include "platform/twips.h"
#include "failure/procedures.h"
#include "failure/trap.h"

#include <QCloseEvent>
#include <QCollator>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScreen>

#include <algorithm>

namespace quarlo {
namespace {

constexpr Qt::WindowFlags kToolWindow = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                        | Qt::WindowCloseButtonHint
                                        | Qt::MSWindowsFixedSizeDialogHint;

}  // namespace

QStringList sortedForReading(QStringList names, const QLocale& locale)
{
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(names.begin(), names.end(), [&collator](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
    return names;
}

Langueform::Langueform(Settings& settings, const QString& programFolder,
                       std::function<void()> langues, QWidget* parent)
    : QWidget(secondaryParent(parent), kToolWindow)
    , m_settings(settings)
    , m_programFolder(programFolder)
    , m_langues(std::move(langues))
{
    setObjectName(QStringLiteral("Langueform"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowRole(QStringLiteral("quarlo-languages"));
    setFixedSize(px(1620), px(2670));
    QPalette green = palette();
    green.setColor(QPalette::Window, QColor(0, 128, 0));
    green.setColor(QPalette::WindowText, Qt::white);
    setPalette(green);
    setAutoFillBackground(true);
    presentAsDialog(this);
    buildControls();
    Langueform_Load();
}

void Langueform::buildControls()
{
    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setGeometry(twipRect(120, 120, 1335, 495));
    m_label1->setWordWrap(true);
    m_label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label1->setTextFormat(Qt::PlainText);

    m_list1 = new QListWidget(this);
    m_list1->setObjectName(QStringLiteral("List1"));
    m_list1->setGeometry(twipRect(120, 720, 1335, 1815));
    m_list1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list1->setSortingEnabled(false);
    m_label1->setBuddy(m_list1);

    connect(m_list1, &QListWidget::itemSelectionChanged, this, &Langueform::selectionChanged);
    connect(m_list1, &QListWidget::itemActivated, this, &Langueform::itemActivated);
    setFocusProxy(m_list1);
}

void Langueform::keyPressEvent(QKeyEvent* event)
{
    // Escape closes without a choice, as the close box does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Langueform::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The list takes the keyboard at once: arrows and Enter choose without a click.
    activateWindow();
    m_list1->setFocus(Qt::ActiveWindowFocusReason);
}

void Langueform::fitList()
{
    // Every name shows without scrolling, whatever the style's row height; the window
    // grows by what the list needs beyond its designed size.
    const QRect designed = twipRect(120, 720, 1335, 1815);
    const int frame = 2 * m_list1->frameWidth();
    int rows = 0;
    for (int i = 0; i < m_list1->count(); ++i)
        rows += m_list1->sizeHintForRow(i);
    const int height = std::max(designed.height(), rows + frame);
    const int width = std::max(designed.width(), m_list1->sizeHintForColumn(0) + frame);
    m_list1->setGeometry(QRect(designed.topLeft(), QSize(width, height)));
    setFixedSize(px(1620) + width - designed.width(), px(2670) + height - designed.height());
}

void Langueform::Langueform_Load()
{
    m_guard.trap(proc::Langueform_Load, [this] {
        setWindowTitle(LangText(kLangueSection, QStringLiteral("Langue")));
        m_label1->setText(LangText(kLangueSection, QStringLiteral("SelLangue")));
        // Qt does not name a list after its buddy label; a screen reader would say
        // only "list".
        m_list1->setAccessibleName(m_label1->text());
        m_list1->clear();
        m_list1->addItems(sortedForReading(languageNames(m_programFolder)));
        fitList();
        // No entry is current, so that gaining the focus chooses nothing and the
        // first arrow key selects (and so chooses) the first language.
        m_list1->setCurrentIndex(QModelIndex());
    });
}

// Every change of the selection, by mouse or keyboard, is a choice.
void Langueform::selectionChanged()
{
    if (!m_list1->selectedItems().isEmpty())
        List1_Click();
}

// Enter (or a double click) chooses the current entry, also after a failed choice.
void Langueform::itemActivated(QListWidgetItem* item)
{
    if (!isVisible())
        return;
    if (item->isSelected())
        List1_Click();
    else
        m_list1->setCurrentItem(item);
}

void Langueform::List1_Click()
{
    m_guard.trap(proc::List1_Click, [this] {
        const QList<QListWidgetItem*> selected = m_list1->selectedItems();
        const QString language = selected.isEmpty() ? QString() : selected.front()->text();
        m_settings.Language = language;
        LanguageFile = languageFilePath(m_programFolder, language);
        m_langues();
        close();
    });
}

void Langueform::closeEvent(QCloseEvent* event)
{
    if (m_guard.holdDeletion())
        setAttribute(Qt::WA_DeleteOnClose, false);
    QWidget::closeEvent(event);
}

void Langueform::centre(const QWidget* over)
{
    const QScreen* s = over ? over->screen() : screen();
    const QRect area = s ? s->availableGeometry() : QRect();
    QRect place(QPoint(), quarlo::frameSize(this));
    place.moveCenter(over && over->isVisible() ? over->frameGeometry().center() : area.center());
    move(area.isValid() ? keptOn(area, place) : place.topLeft());
}

}  // namespace quarlo
