// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "lang/qttranslations.h"

#include "lang/langtext.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace quarlo {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A locale is a file-name part: two or three letters, then parts of two to eight
// letters or digits, each after an underscore ("pt", "pt_BR"). Nothing else, no path.
bool isLocaleName(QStringView text)
{
    const QList<QStringView> parts = text.split(u'_');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QStringView part = parts[i];
        const bool language = i == 0;
        if (part.size() < 2 || part.size() > (language ? 3 : 8))
            return false;
        for (QChar c : part) {
            if (!isAsciiLetter(c) && (language || c < u'0' || c > u'9'))
                return false;
        }
    }
    return true;
}

}  // namespace

QString languageLocale()
{
    const QString locale = LangText(kDesktopSection, QStringLiteral("Locale")).trimmed();
    return isLocaleName(locale) ? locale : QString();
}

void applyQtTranslations(const QString& folder)
{
    if (!QCoreApplication::instance())
        return;  // nothing to install into
    static std::unique_ptr<QTranslator> installed;
    static QString installedFrom;  // the folder and locale last applied
    const QString locale = languageLocale();
    const QString dir = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                                         : folder;
    // Each install retranslates every window, and a missing translation is looked for
    // under several names: once per language is enough.
    const QString from = dir + u'\n' + locale;
    if (from == installedFrom)
        return;
    installedFrom = from;
    auto next = std::make_unique<QTranslator>();
    // "qtbase_pt_BR" falls back to "qtbase_pt" when Qt has no Brazilian texts.
    const bool found = !locale.isEmpty() && next->load(QStringLiteral("qtbase_") + locale, dir);
    if (installed)
        QCoreApplication::removeTranslator(installed.get());
    installed.reset();
    if (found) {
        QCoreApplication::installTranslator(next.get());
        installed = std::move(next);
    }
}

}  // namespace quarlo
