// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "scores/scoretexts.h"

#include "lang/langtext.h"
#include "lang/qttranslations.h"

#include <QHash>

namespace quarlo {
namespace {

// A function-local static, built on the first call and shared afterwards: the English text of
// every key, used whenever the language file lacks one.
const QHash<QString, QString>& english()
{
    static const QHash<QString, QString> texts{
        {QStringLiteral("Menu"), QStringLiteral("S&cores")},
        {QStringLiteral("Titre"), QStringLiteral("Scores")},
        {QStringLiteral("Niveau"), QStringLiteral("Level")},
        {QStringLiteral("Gagnees"), QStringLiteral("Games won")},
        {QStringLiteral("Moins"), QStringLiteral("Fewest tries")},
        {QStringLiteral("Moyenne"), QStringLiteral("Mean tries")},
        {QStringLiteral("Meilleur"), QStringLiteral("Best possible")},
        {QStringLiteral("MeilleurAide"), QStringLiteral("Best possible: halving the range that is left finds any secret number in at most this many tries.")},
        {QStringLiteral("Derniers"), QStringLiteral("Last ten games at level %1")},
        {QStringLiteral("Meilleurs"), QStringLiteral("Best ten games at level %1")},
        {QStringLiteral("Graphique"), QStringLiteral("Tries of the last games at level %1 against the best possible, %2")},
        {QStringLiteral("Rang"), QStringLiteral("Rank")},
        {QStringLiteral("Date"), QStringLiteral("Date")},
        {QStringLiteral("Coups"), QStringLiteral("Tries")},
        {QStringLiteral("Aucun"), QStringLiteral("none")},
        {QStringLiteral("Record"), QStringLiteral("New record at %1: %2 tries.")},
        {QStringLiteral("Possible"), QStringLiteral("Best possible: %1.")},
        {QStringLiteral("NonCompteSauve"), QStringLiteral("Not counted: this saved game has counted before.")},
        {QStringLiteral("NonCompteNiveau"), QStringLiteral("Not counted: only the five levels of the menu are kept.")},
        {QStringLiteral("NonCompteRecent"), QStringLiteral("Not counted: a newer version of Quarlo keeps the scores.")},
        {QStringLiteral("Recent"), QStringLiteral("A newer version of Quarlo keeps these scores: this version shows none of them and records nothing over them.")},
        {QStringLiteral("Effacer"), QStringLiteral("&Reset")},
        {QStringLiteral("Fermer"), QStringLiteral("&Close")},
        {QStringLiteral("EffacerQuestion"), QStringLiteral("Forget the scores of every level?")},
        {QStringLiteral("Abime"), QStringLiteral("The scores file was damaged. It has been kept as %1 and the scores start again.")},
        {QStringLiteral("Etranger"), QStringLiteral("The scores file was not a Quarlo scores file. It has been kept as %1 and the scores start again.")},
    };
    return texts;
}

}  // namespace

// Looks the key up in the language file's scores section first. A missing key, or an empty text
// there, falls back to English; a key unknown to both yields an empty text. For example, when the
// file lacks "Derniers", scoreText("Derniers", "1 – 100") gives "Last ten games at level 1 – 100".
QString scoreText(const char* key, const QString& arg1, const QString& arg2)
{
    const QString name = QString::fromLatin1(key);
    QString found = LangText(kScoresSection, name);
    if (found.isEmpty())
        found = english().value(name);
    return fillArguments(found, arg1, arg2);
}

QLocale scoreLocale()
{
    const QString name = languageLocale();
    // A language file that names no locale gives the default QLocale.
    return name.isEmpty() ? QLocale() : QLocale(name);
}

// No range check: levelIndex must index kScoreLevels. The name always starts at 1, joined to the
// level's top number by a spaced en dash.
QString scoreLevelName(int levelIndex)
{
    const QLocale locale = scoreLocale();
    return locale.toString(1) + QStringLiteral(" \u2013 ")
        + locale.toString(kScoreLevels[size_t(levelIndex)]);
}

QString winNote(WinOutcome outcome, int levelIndex, int tries)
{
    switch (outcome) {
    case WinOutcome::Record:
        // Two texts joined by a space. For example, 5 tries at index 1, where bestPossibleTries
        // gives 7: "New record at 1 – 100: 5 tries. Best possible: 7."
        return scoreText("Record", scoreLevelName(levelIndex), scoreLocale().toString(tries))
            + u' '
            + scoreText("Possible", scoreLocale().toString(bestPossibleTries(kScoreLevels[size_t(levelIndex)])));
    case WinOutcome::SavedAgain: return scoreText("NonCompteSauve");
    case WinOutcome::OtherLevel: return scoreText("NonCompteNiveau");
    case WinOutcome::NewerFile: return scoreText("NonCompteRecent");
    // A win that simply counts, like any value not listed here, gets the empty text below.
    case WinOutcome::Counted: break;
    }
    return {};
}

QStringList scoreTextKeys()
{
    // The keys come from the English table alone. Sorting them gives a stable order, since QHash
    // keeps none.
    QStringList all = english().keys();
    all.sort();
    return all;
}

}  // namespace quarlo
