// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "util/files.h"

#include "platform/fileholders.h"
#include "report/failure.h"
#include "report/procedures.h"
#include "report/trap.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace quarlo {
namespace {

// An environment variable that holds an absolute path; the XDG rules say to ignore
// a relative one.
QString absoluteVariable(const char* name)
{
    const QString value = QFile::decodeName(qgetenv(name));
    return value.startsWith(u'/') ? value : QString();
}

QString withOneSeparator(QString folder)
{
    while (folder.endsWith(u'/'))
        folder.chop(1);
    return folder + u'/';
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

[[noreturn]] void throwErrno()
{
    throw std::system_error(errno, std::generic_category());
}

// Reads the file piece by piece into `bytes`, which keeps what was read when a
// failure ends the reading.
void readPieces(const QString& path, QByteArray& bytes)
{
    constexpr qsizetype kPiece = 1024;
    const FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throwErrno();
    char piece[kPiece];
    for (;;) {
        const ssize_t count = ::read(fd.get(), piece, kPiece);
        if (count == 0)
            return;
        if (count < 0 && errno != EINTR)
            throwErrno();
        if (count > 0)
            bytes.append(piece, count);
    }
}

}  // namespace

QString SpecialFolder(int folder)
{
    if (folder != kConfigFolder)
        return {};
    return trapOr(proc::SpecialFolder, QString(), [] {
        QString path = absoluteVariable("XDG_CONFIG_HOME");
        if (path.isEmpty()) {
            const QString home = absoluteVariable("HOME");
            if (home.isEmpty())
                throw Failure(err::kPathNotFound);
            path = withOneSeparator(home) + QStringLiteral(".config");
        }
        return withOneSeparator(path);
    });
}

bool FileExists(const QString& path)
{
    try {
        if (path.isEmpty() || path.contains(u'*') || path.contains(u'?') || path.endsWith(u'/'))
            return false;
        if (path.section(u'/', -1).startsWith(u'.'))
            return false;
        std::error_code error;
        const std::filesystem::path native(QFile::encodeName(path).toStdString());
        return std::filesystem::is_regular_file(native, error);
    } catch (...) {
        return false;
    }
}

bool FileLocked(const QString& path)
{
    return trapOr(proc::FileLocked, false,
                  [&] { return platform::heldByAnotherProcess(path); });
}

QString ReadWholeFile(const QString& path)
{
    QByteArray bytes;
    trap(proc::ReadWholeFile, [&] { readPieces(path, bytes); });
    return QString::fromLocal8Bit(bytes);
}

}  // namespace quarlo
