// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "support/fixtures.h"

#include "lang/langtext.h"
#include "platform/programfolder.h"
#include "report/failure.h"
#include "support/httpserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <stdexcept>

namespace quarlo::test {

QByteArray writtenSettings(const char* language, const char* level, bool updateAtStart)
{
    return QByteArray("# Quarlo v2. Configuration\r\n"
                      "# Copyright (C) 2026 Vexa. All rights reserved.\r\n"
                      "# https://vexa.example/\r\n"
                      "#\r\n"
                      "# please do not edit.\r\n"
                      "\r\n"
                      "[Vexa - Quarlo v2.0 - Config]\r\n"
                      "\r\n"
                      "Langue=")
        + language + "\r\nNiveau=" + level + "\r\nUpdateAtStart="
        + (updateAtStart ? "True" : "False") + "\r\n";
}

QString shownHistory(const QWidget& mainWindow)
{
    const auto* box = mainWindow.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    return box ? box->toPlainText() : QStringLiteral("<no history box>");
}

int failureOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (...) {
        return pendingError().number;
    }
    return 0;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write fixture " + path.toStdString());
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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
    setProgramFolder(QString());
    LanguageFile.clear();
}

void ProgramFolder::addShippedLanguage(const QString& language)
{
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
