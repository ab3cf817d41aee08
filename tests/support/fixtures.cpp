// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "support/fixtures.h"

#include "failure/failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace quarlo::test {

QByteArray writtenSettings(const char* language, const char* level, bool updateAtStart)
{
    return QByteArray("# Quarlo v2. Configuration\r\n"
                      "# Copyright (C) 2026 Vexa. License: GPL-3.0-or-later.\r\n"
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

}  // namespace quarlo::test
