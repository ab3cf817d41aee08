// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "app/qtmodal.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace quarlo {
namespace {

// Only the bits under 0x70 pick the icon, so the button and default-button bits that share the
// same style leave the result unchanged. A style with no icon bits, or with bits that match none
// of the three cases, shows no icon.
QMessageBox::Icon iconOf(int style)
{
    switch (style & 0x70) {
    case box::kCritical:
        return QMessageBox::Critical;
    case box::kExclamation:
        return QMessageBox::Warning;
    case box::kInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Qt's dialogs give an empty path on cancel; an empty path becomes no value, so a cancel and an
// empty choice look the same to callers.
std::optional<QString> chosen(const QString& path)
{
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

}  // namespace

std::unique_ptr<QMessageBox> messageBoxFor(const QString& prompt, int style, const QString& title,
                                           QWidget* parent)
{
    // Only the low three bits choose the buttons: Yes and No when they equal kYesNo, otherwise a
    // single OK button for any other value.
    const bool yesNo = (style & 0x7) == box::kYesNo;
    auto mb = std::make_unique<QMessageBox>(
        iconOf(style), title, QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
        yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
    // The second-button default applies only to a Yes/No box; an OK-only box ignores it.
    if (yesNo && (style & box::kDefaultButton2))
        mb->setDefaultButton(QMessageBox::No);
    // Prompts carry texts of language files, saved games and file names: never markup.
    mb->setTextFormat(Qt::PlainText);
    return mb;
}

int QtModal::messageBox(const QString& prompt, int style, const QString& title)
{
    const bool yesNo = (style & 0x7) == box::kYesNo;
    // The box lives in the temporary unique_ptr and is destroyed as soon as exec returns.
    const int answer = messageBoxFor(prompt, style, title, QApplication::activeWindow())->exec();
    // An OK-only box reports kAnswerOk however it was closed. For a Yes/No box, any result other
    // than Yes counts as No.
    if (!yesNo)
        return box::kAnswerOk;
    return answer == QMessageBox::Yes ? box::kAnswerYes : box::kAnswerNo;
}

std::optional<QString> QtModal::openFileName(const FileDialogRequest& request)
{
    return chosen(QFileDialog::getOpenFileName(QApplication::activeWindow(), request.title,
                                               request.fileName, qtFileFilter(request.filter)));
}

std::optional<QString> QtModal::saveFileName(const FileDialogRequest& request)
{
    // As getSaveFileName, with the suffix added before the dialog's replace question.
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.fileName,
                       qtFileFilter(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // A cancel, or an accept with no file selected, gives no value.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Only the first selected file counts; the dialog has already added the default suffix.
    return chosen(dialog.selectedFiles().constFirst());
}

QString qtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    // Parts are read in pairs, and a trailing description without a pattern is dropped.
    // "Games|*.sav|All|*.*" gives "Games (*.sav);;All (*.*)". An empty filter splits into one part
    // and so gives an empty result.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString pattern = parts[i + 1];
        const QString suffix = u'(' + pattern + u')';
        entries << (description.endsWith(suffix) ? description
                                                 : description + u' ' + suffix);
    }
    return entries.join(QStringLiteral(";;"));
}

}  // namespace quarlo
