// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "lang/languages.h"

#include "failure/failure.h"
#include "lang/langtext.h"
#include "lang/readini.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <filesystem>
#include <system_error>

namespace quarlo {
namespace {

namespace fs = std::filesystem;

fs::path toPath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

// Only the extension is checked, and case-sensitively: "x.LNG" is no language file.
bool isLanguageFile(const QString& fileName)
{
    return fileName.size() > 4 && fileName.endsWith(QStringLiteral("lng"), Qt::CaseSensitive);
}

}  // namespace

QStringList languageNames(const QString& programFolder)
{
    const fs::path folder = toPath(programFolder) / "Langues";
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
        throw Failure(err::kPathNotFound);
    if (ec)
        throw fs::filesystem_error("cannot list the languages", folder, ec);

    QStringList names;
    for (const fs::directory_entry& entry : it) {
        // An entry that cannot be looked at (a link that loops, one whose target is
        // gone) is passed over; the others are still listed.
        std::error_code entryError;
        if (!entry.is_regular_file(entryError))
            continue;
        const std::string bytes = entry.path().filename().string();
        const QString fileName = QFile::decodeName(bytes.c_str());
        // A name that is not UTF-8 could not be opened again by the name shown.
        if (QFile::encodeName(fileName).toStdString() != bytes) {
            qWarning() << "language file skipped: its name is not valid UTF-8";
            continue;
        }
        if (isLanguageFile(fileName))
            names << fileName.chopped(4);
    }
    return names;
}

QString desktopLanguage(const QString& programFolder, const QLocale& locale)
{
    QStringList names;
    try {
        names = languageNames(programFolder);
    } catch (const std::exception&) {
        return {};  // no folder: the default language will show the same emptiness
    }
    std::sort(names.begin(), names.end());
    QList<std::pair<QString, QString>> locales;  // name, locale ("pt_br")
    for (const QString& name : names) {
        const QString said = ReadIni(languageFilePath(programFolder, name), kDesktopSection,
                                     QStringLiteral("Locale"))
                                 .trimmed().replace(u'-', u'_').toLower();
        if (!said.isEmpty())
            locales.append({name, said});
    }
    // "pt-Latn-PT" is compared as "pt_pt": the script does not choose a file.
    QStringList wanted;
    for (const QString& name : locale.uiLanguages()) {
        const QLocale ui(name);
        wanted << (QLocale::languageToCode(ui.language()) + u'_'
                   + QLocale::territoryToCode(ui.territory())).toLower();
    }
    for (const QString& ui : wanted) {
        for (const bool wholeLocale : {true, false}) {
            for (const auto& [name, said] : locales) {
                if (wholeLocale ? said == ui
                                : said.section(u'_', 0, 0) == ui.section(u'_', 0, 0))
                    return name;
            }
        }
    }
    return {};
}

QString textLanguage(const QString& programFolder, const QString& language,
                     const QLocale& locale)
{
    const QString file = languageFilePath(programFolder, language);
    if (!language.isEmpty() && !file.isEmpty() && QFileInfo(file).isFile())
        return language;
    const QString desktop = desktopLanguage(programFolder, locale);
    return desktop.isEmpty() ? kDefaultLanguage : desktop;
}

}  // namespace quarlo
