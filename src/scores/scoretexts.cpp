// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "scores/scoretexts.h"

#include "lang/langtext.h"

#include <QHash>

namespace quarlo {
namespace {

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
        {QStringLiteral("MeilleurAide"), QStringLiteral("Halving the range that is left finds any secret number in at most this many tries.")},
        {QStringLiteral("Derniers"), QStringLiteral("Last ten games at level %1")},
        {QStringLiteral("Date"), QStringLiteral("Date")},
        {QStringLiteral("Coups"), QStringLiteral("Tries")},
        {QStringLiteral("Effacer"), QStringLiteral("&Reset")},
        {QStringLiteral("Fermer"), QStringLiteral("&Close")},
        {QStringLiteral("EffacerQuestion"), QStringLiteral("Forget the scores of every level?")},
        {QStringLiteral("Abime"), QStringLiteral("The scores file was damaged. It has been kept as %1 and the scores start again.")},
        {QStringLiteral("Etranger"), QStringLiteral("The scores file was not a Quarlo scores file. It has been kept as %1 and the scores start again.")},
        {QStringLiteral("Recent"), QStringLiteral("The scores file was written by a newer version of Quarlo. It has been kept as %1 and the scores start again.")},
    };
    return texts;
}

}  // namespace

QString scoreText(const char* key, const QString& arg)
{
    const QString name = QString::fromLatin1(key);
    QString found = LangText(kScoresSection, name);
    if (found.isEmpty())
        found = english().value(name);
    return fillArguments(found, arg);
}

QStringList scoreTextKeys()
{
    QStringList all = english().keys();
    all.sort();
    return all;
}

}  // namespace quarlo
