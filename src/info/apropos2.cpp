// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "info/apropos2.h"

#include "info/addresses.h"
#include "info/artwork.h"
#include "widgets/colours.h"
#include "widgets/toolwindow.h"
#include "lang/langtext.h"
#include "platform/twips.h"
#include "platform/urlopener.h"
#include "failure/procedures.h"
#include "failure/trap.h"
#include "version.h"

#include <QCloseEvent>
#include <QLabel>
#include <QUrl>

#include <algorithm>

namespace quarlo {
namespace {

// The captions show the address without its scheme and final "/".
QString caption(const char* address)
{
    // QUrl::host() drops the scheme, the path and the final "/".
    return QUrl(QString::fromLatin1(address)).host();
}

}  // namespace

QString versionLine(int major, int minor, int revision)
{
    return QStringLiteral("Version %1.%2.0.%3").arg(major).arg(minor).arg(revision);
}

QString descriptionLines(const QString& description, const QString& copyright)
{
    return description + QStringLiteral("\r\n") + copyright;
}

// Builds the logo and labels at fixed twip places. Their texts stay empty until Apropos_Load()
// fills them.
Apropos2::Apropos2(const QString& programFolder, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Apropos2"));
    makeToolWindow(this, QSize(px(5325), px(2625)), QStringLiteral("quarlo-about"));
    // Every label, links included, is drawn in the highlight colour, in a shade that
    // reads well on the window's background in light and dark themes alike.
    QPalette labels = palette();
    // Every colour group is set, so the labels keep the same colour when the window is inactive or
    // disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        labels.setColor(group, QPalette::WindowText,
                        readableOn(labels.color(group, QPalette::Highlight),
                                   labels.color(group, QPalette::Window)));
    }
    setPalette(labels);

    m_image1 = new QLabel(this);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setGeometry(twipRect(120, 120, 2250, 1680));
    // The logo is made at the label's size and the screen's pixel ratio.
    m_image1->setPixmap(logoPicture(programFolder, m_image1->size(), devicePixelRatioF()));

    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    m_label9 = addLabel("Label9", twipRect(2400, 120, 2775, 495), 18, centred);
    m_label11 = addLabel("Label11", twipRect(2520, 480, 2535, 255), 12, centred);
    // A point size of 0 keeps the inherited font size.
    m_label12 = addLabel("Label12", twipRect(2520, 840, 2535, 1695), 0, centred);
    m_label12->setWordWrap(true);

    m_label4 = addLink("Label4", twipRect(480, 1800, 1575, 255), caption(address::kMakerSite),
                       Qt::AlignLeft, &Apropos2::Label4_Click);
    m_label13 = addLink("Label13", twipRect(240, 2040, 1935, 255), caption(address::kGamePage),
                        Qt::AlignLeft, &Apropos2::Label13_Click);
    m_label14 = addLink("Label14", twipRect(1080, 2280, 375, 255), QStringLiteral("Email"),
                        Qt::AlignHCenter, &Apropos2::Label14_Click);
}

// Plain text keeps the labels from reading markup in their texts. Only a positive point size
// changes the font.
QLabel* Apropos2::addLabel(const char* name, const QRect& place, qreal points, Qt::Alignment align)
{
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    label->setAlignment(align);
    label->setTextFormat(Qt::PlainText);
    if (points > 0) {
        QFont sized = label->font();
        sized.setPointSizeF(points);
        label->setFont(sized);
    }
    // A font taller than designed gets the height it needs, downwards.
    if (label->fontMetrics().height() > place.height())
        label->resize(place.width(), label->fontMetrics().height());
    return label;
}

LinkLabel* Apropos2::addLink(const char* name, const QRect& place, const QString& text,
                             Qt::Alignment align, void (Apropos2::*handler)())
{
    auto* link = new LinkLabel(this);
    link->setObjectName(QString::fromLatin1(name));
    QFont small = link->font();
    // The links use an 8.25-point font, whatever the inherited size.
    small.setPointSizeF(8.25);
    link->setFont(small);
    link->setText(text);
    link->setAlignment(align | Qt::AlignVCenter);
    // A caption wider than designed widens its link around the designed middle, so
    // that it shows whole.
    QRect fitted = place;
    fitted.setWidth(std::max(place.width(), link->sizeHint().width()));
    fitted.moveCenter(place.center());
    // For example, a designed width of 50 at left 100 with a caption needing 80 becomes 80 wide at
    // left 85. A left edge that would go below 0 is moved back to 0.
    fitted.moveLeft(std::max(fitted.left(), 0));
    link->setGeometry(fitted);
    // Each link calls the member function it was given when clicked.
    connect(link, &LinkLabel::clicked, this, handler);
    return link;
}

void Apropos2::Apropos_Load()
{
    // The texts are set inside m_guard.trap() under this procedure's id, as are the click
    // handlers.
    m_guard.trap(proc::Apropos_Load, [this] {
        setWindowTitle(LangText(kAboutSection, QStringLiteral("Titre"))
                       + QStringLiteral(" de Quarlo v2"));
        m_label9->setText(QString::fromUtf8(version::kTitle));
        m_label11->setText(versionLine(version::kMajor, version::kMinor, version::kRevision));
        m_label12->setText(descriptionLines(QString::fromUtf8(version::kDescription),
                                            QString::fromUtf8(version::kCopyright)));
    });
}

void Apropos2::closeEvent(QCloseEvent* event)
{
    // While the guard holds deletion, closing only hides the window. The flag is cleared before
    // the base class handles the close.
    if (m_guard.holdDeletion())
        setAttribute(Qt::WA_DeleteOnClose, false);
    QWidget::closeEvent(event);
}

void Apropos2::Label4_Click()
{
    m_guard.trap(proc::Label4_Click, [] { openLink(QString::fromLatin1(address::kMakerSite)); });
}

void Apropos2::Label13_Click()
{
    m_guard.trap(proc::Label13_Click, [] { openLink(QString::fromLatin1(address::kGamePage)); });
}

void Apropos2::Label14_Click()
{
    // The mail link opens the maker's address with the mailto: scheme.
    m_guard.trap(proc::Label14_Click, [] {
        openLink(QStringLiteral("mailto:") + QString::fromLatin1(address::kMakerMail));
    });
}

}  // namespace quarlo
