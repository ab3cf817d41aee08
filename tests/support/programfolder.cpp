// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "support/fixtures.h"

#include "lang/langtext.h"
#include "platform/programfolder.h"
#include "support/httpserver.h"

#include <QDir>

namespace quarlo::test {

ProgramFolder::ProgramFolder()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("Langues"));
    writeFile(m_dir.filePath(QStringLiteral("Update.cfg")),
              "url=http://127.0.0.1:" + QByteArray::number(m_closed.number())
                  + "/latest.txt\r\nfile=version.txt\r\n");
    writeFile(m_dir.filePath(QStringLiteral("version.txt")), "ver=2.0.0.1\r\n");
    setProgramFolder(m_dir.path());
}

ProgramFolder::~ProgramFolder()
{
    // Clearing both the program folder and LanguageFile keeps a later test from reading paths
    // inside this temporary folder once it is gone.
    setProgramFolder(QString());
    LanguageFile.clear();
}

void ProgramFolder::addShippedLanguage(const QString& language)
{
    // For "fr" the name is "/Langues/fr.lng", used both for where the copy goes here and for the
    // source data file it copies.
    const QString name = QStringLiteral("/Langues/") + language + QStringLiteral(".lng");
    writeFile(m_dir.path() + name, readFile(QStringLiteral(QUARLO_SOURCE_DATA_DIR) + name));
}

void ProgramFolder::useLanguage(const QString& language, const QByteArray& content)
{
    writeFile(languageFilePath(m_dir.path(), language), content);
    selectLanguage(language);
}

void ProgramFolder::selectLanguage(const QString& language)
{
    LanguageFile = languageFilePath(m_dir.path(), language);
}

}  // namespace quarlo::test
