// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// Saved games: File > Save, File > Open, and opening a game by its path.
#include "app/mainwindow.h"
#include "app/screenreaders.h"
#include "lang/langtext.h"
#include "persist/savedgame.h"
#include "platform/modal.h"
#include "failure/procedures.h"
#include "failure/trap.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>

namespace quarlo {
namespace {

// Fixed, not a language text: "Fichier Quarlo(*.vqr)" for *.vqr. Opening also offers
// every file, for a game saved under another name.
const QString kSavedGameFilter = QStringLiteral("Fichier Quarlo(*.vqr)|*.vqr");
const QString kOpenFilter = kSavedGameFilter + QStringLiteral("|*|*");

FileDialogRequest dialogRequest(const char* titleKey, const QString& filter,
                                const QString& fileName)
{
    return {LangText(kMainSection, QString::fromLatin1(titleKey)), filter, fileName};
}

const QString kSavedGameSuffix = QStringLiteral("vqr");

// A name without an extension gets ".vqr", so that the game is found again by the
// Open dialog and known to the desktop.
QString withSavedGameExtension(const QString& path)
{
    return QFileInfo(path).suffix().isEmpty() ? path + u'.' + kSavedGameSuffix : path;
}

// The dialog asked about the name it gave; the file written has another, which holds
// a game already: the player is asked, as the dialog would have, in its words.
bool mayReplace(const QString& chosen, const QString& path)
{
    if (path == chosen || !QFileInfo::exists(path))
        return true;
    const QString question = QCoreApplication::translate(
        "QFileDialog", "%1 already exists.\nDo you want to replace it?");
    return modal().messageBox(question.arg(QFileInfo(path).fileName()),
                              box::kYesNo | box::kExclamation,
                              LangText(kMainSection, QStringLiteral("TitreSave")))
        == box::kAnswerYes;
}

}  // namespace

void MainWindow::Sauvegarder_Click()
{
    m_guard.trap(proc::Sauvegarder_Click, [this] {
        const std::optional<SavedGame> game = m_session.toSave();
        if (!game)
            return;
        FileDialogRequest request = dialogRequest("TitreSave", kSavedGameFilter, m_dialogFileName);
        request.defaultSuffix = kSavedGameSuffix;
        const auto chosen = modal().saveFileName(request);
        if (!chosen)
            return;  // cancelled: nothing to report
        const QString path = withSavedGameExtension(*chosen);
        if (!mayReplace(*chosen, path))
            return;  // the player keeps the other game: as a cancelled dialog
        m_dialogFileName = path;
        writeSavedGame(path, *game);
    });
}

void MainWindow::Ouvrir_Click()
{
    m_guard.trap(proc::Ouvrir_Click, [this] {
        m_dialogFileName.clear();
        const auto path =
            modal().openFileName(dialogRequest("TitreOpen", kOpenFilter, m_dialogFileName));
        if (!path)
            return;  // cancelled: nothing to report
        m_dialogFileName = *path;
        OpenGame(*path);
    });
}

void MainWindow::OpenGame(const QString& path)
{
    trap(proc::OpenGame, [this, &path] {
        // The whole file is read and checked first: a damaged one changes nothing.
        m_unsaidUntilFocus = showChange(m_session.open(readSavedGame(path)));
        sayWhatWaitedForFocus();
    });
}

}  // namespace quarlo
