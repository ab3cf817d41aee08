// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "platform/handlerguard.h"

#include <QString>
#include <QWidget>

class QLabel;

namespace quarlo {

class LinkLabel;

// "Version major.minor.0.revision", the numbers in decimal without leading zeros.
QString versionLine(int major, int minor, int revision);
// The description, a line break (CR LF), then the copyright line.
QString descriptionLines(const QString& description, const QString& copyright);

// The about window `Apropos2`: modeless, unloaded (deleted) when closed with its
// close box. Every label is drawn in the highlight colour.
//
// | control | role                                               |
// |---------|----------------------------------------------------|
// | Image1  | the logo, stretched over the box                   |
// | Label9  | the program's title                                |
// | Label11 | the version line                                   |
// | Label12 | description and copyright, wrapped                 |
// | Label4  | link to the maker's web site                       |
// | Label13 | link to the game's web page                        |
// | Label14 | "Email": starts a mail to the maker                |
class Apropos2 : public QWidget {
    Q_OBJECT
public:
    // `programFolder` holds the logo picture.
    explicit Apropos2(const QString& programFolder, QWidget* parent = nullptr);

    // Sets the title and the title, version and description labels. The texts stay
    // as they are while the window is open. A failure is reported under its number
    // and leaves the texts set before it.
    void Apropos_Load();
    // Each link opens its address and returns at once; a refusal is reported under
    // the link's number and the window stays open.
    void Label4_Click();
    void Label13_Click();
    void Label14_Click();

protected:
    // Deleted on closing, but only once its handlers have returned (see HandlerGuard).
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* addLabel(const char* name, const QRect& place, qreal points, Qt::Alignment align);
    LinkLabel* addLink(const char* name, const QRect& place, const QString& text,
                       Qt::Alignment align, void (Apropos2::*handler)());

    QLabel* m_image1 = nullptr;
    QLabel* m_label9 = nullptr;
    QLabel* m_label11 = nullptr;
    QLabel* m_label12 = nullptr;
    LinkLabel* m_label4 = nullptr;
    LinkLabel* m_label13 = nullptr;
    LinkLabel* m_label14 = nullptr;
    HandlerGuard m_guard{*this};
};

}  // namespace quarlo
