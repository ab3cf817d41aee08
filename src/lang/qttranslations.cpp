// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "lang/qttranslations.h"

#include "lang/langtext.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>

#include <memory>

namespace quarlo {

QString languageLocale()
{
    const QString locale = LangText(kDesktopSection, QStringLiteral("Locale")).trimmed();
    // A locale is a file-name part: letters and underscores only, no path.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z]{2,3}(_[A-Za-z0-9]{2,8})*$"));
    return valid.match(locale).hasMatch() ? locale : QString();
}

void applyQtTranslations(const QString& folder)
{
    static std::unique_ptr<QTranslator> installed;
    const QString locale = languageLocale();
    const QString dir = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                                         : folder;
    auto next = std::make_unique<QTranslator>();
    // "qtbase_pt_BR" falls back to "qtbase_pt" when Qt has no Brazilian texts.
    const bool found = !locale.isEmpty() && next->load(QStringLiteral("qtbase_") + locale, dir);
    if (installed && QCoreApplication::instance())
        QCoreApplication::removeTranslator(installed.get());
    installed.reset();
    if (found && QCoreApplication::instance()) {
        QCoreApplication::installTranslator(next.get());
        installed = std::move(next);
    }
}

}  // namespace quarlo
