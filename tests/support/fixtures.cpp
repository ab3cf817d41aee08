// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "support/fixtures.h"

#include "failure/failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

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

QByteArray patternedBytes(qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((quint64(i) * 7919u + quint64(i) / 256) & 0xffu);
    return bytes;
}

ReadOnlyFolder::ReadOnlyFolder(const QString& folder)
    : m_folder(folder), m_root(geteuid() == 0)
{
    m_active = m_root ? setImmutable(true)
                      : QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (!m_active)
        return;
    if (m_root)
        setImmutable(false);
    else
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                            | QFileDevice::ExeOwner);
}

bool ReadOnlyFolder::setImmutable(bool on)
{
    const int fd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return done;
}

}  // namespace quarlo::test
