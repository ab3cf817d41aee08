// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "util/fileio.h"

#include "failure/failure.h"
#include "util/descriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarlo {
namespace {

[[noreturn]] void throwFileError(int error, const QString& path)
{
    throw Failure(fileErrorNumber(std::error_code(error, std::generic_category()), path));
}

void writeAll(int fd, const QByteArray& bytes, const QString& path)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throwFileError(errno, path);
        done += count;
    }
}

}  // namespace

namespace {

// One read of at most `size` bytes: 0 at the end of the file. An interrupted read is
// asked again; a failed one throws.
qsizetype readSome(int fd, char* into, qsizetype size, const QString& path)
{
    for (;;) {
        const ssize_t count = ::read(fd, into, size_t(size));
        if (count >= 0)
            return count;
        if (errno != EINTR)
            throwFileError(errno, path);
    }
}

// Reads the open file `fd` to its end, piece by piece.
void readPieces(int fd, const QString& path, const std::function<void(QByteArrayView)>& piece)
{
    char buffer[4096];
    while (const qsizetype count = readSome(fd, buffer, sizeof buffer, path))
        piece(QByteArrayView(buffer, count));
}

}  // namespace

void readFileInto(const QString& path, QByteArray& bytes, qint64 limit)
{
    // Non-blocking, so that a pipe in the file's place cannot hang the open.
    const Descriptor fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        throwFileError(errno, path);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        throwFileError(errno, path);
    // Only regular files are read: a pipe or a device may never end.
    if (!S_ISREG(info.st_mode) || info.st_size > limit)
        throw Failure(err::kPathFileAccess);
    // Room for the whole file at once, and one byte more to see its end: a long saved
    // game is one allocation and a read or two, not hundreds of 4 KiB pieces. A file
    // that grows meanwhile gets more room, up to the limit.
    const qsizetype start = bytes.size();
    qsizetype filled = start;
    bytes.resize(start + qsizetype(info.st_size) + 1);
    try {
        for (;;) {
            if (filled == bytes.size()) {
                if (filled - start > limit)
                    throw Failure(err::kPathFileAccess);
                const qint64 room = std::min<qint64>(64 * 1024, limit + 1 - (filled - start));
                bytes.resize(filled + qsizetype(room));
            }
            const qsizetype count =
                readSome(fd.get(), bytes.data() + filled, bytes.size() - filled, path);
            if (count == 0)
                break;
            filled += count;
        }
    } catch (...) {
        bytes.resize(filled);
        throw;
    }
    bytes.resize(filled);
}

void readFileInPieces(const QString& path, const std::function<void(QByteArrayView)>& piece)
{
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throwFileError(errno, path);
    readPieces(fd.get(), path, piece);
}

QByteArray readFile(const QString& path, qint64 limit)
{
    QByteArray bytes;
    readFileInto(path, bytes, limit);
    return bytes;
}

namespace {

// Where the bytes for `path` go: through a symbolic link to its target, so that the
// link stays a link.
QString resolvedTarget(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

// The folder may not be written but the file may: then the only way left is to
// rewrite the file where it is.
bool writeInPlace(const QByteArray& target, const QByteArray& bytes, const QString& path)
{
    if (::access(target.constData(), W_OK) != 0)
        return false;
    Descriptor fd(::open(target.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0)
        throwFileError(errno, path);
    writeAll(fd.get(), bytes, path);
    if (::fsync(fd.get()) != 0 || fd.close() != 0)
        throwFileError(errno, path);
    return true;
}

// Temporary files of ours that a save killed half-way left beside `fileName`.
void removeLeftovers(const QString& folder, const QString& fileName)
{
    const QString prefix = u'.' + fileName + u'.';
    const QStringList found = QDir(folder).entryList({prefix + QStringLiteral("??????")},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : found)
        QFile::remove(QDir(folder).filePath(name));
}
}  // namespace

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(resolvedTarget(path));
    const QByteArray target = QFile::encodeName(info.filePath());
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    // A path that does not lead anywhere (a loop of links, a link through a file) is
    // left as it is: writing would replace the link with a file.
    if (!exists && errno != ENOENT)
        throwFileError(errno, path);
    // Only a regular file is ever replaced: never a folder, a device or a pipe.
    if (exists && !S_ISREG(existing.st_mode))
        throw Failure(err::kPathFileAccess);
    // A file the player made read-only stays as it is, although the folder would let
    // a new file take its place. No write bit at all counts for root too.
    if (exists
        && ((existing.st_mode & 0222) == 0
            || ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0))
        throw Failure(err::kPermissionDenied);
    removeLeftovers(info.absolutePath(), info.fileName());
    QByteArray temporary = QFile::encodeName(info.absolutePath()) + "/."
        + QFile::encodeName(info.fileName()) + ".XXXXXX";
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        if ((error == EACCES || error == EPERM) && exists && writeInPlace(target, bytes, path))
            return;
        throwFileError(error, path);
    }
    try {
        // A replaced file keeps its permissions; a new one gets the usual ones.
        const mode_t mode = exists ? existing.st_mode & 07777 : [] {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            return mode_t(0666 & ~mask);
        }();
        if (::fchmod(fd.get(), mode) != 0)
            throwFileError(errno, path);
        writeAll(fd.get(), bytes, path);
        if (::fsync(fd.get()) != 0 || fd.close() != 0)
            throwFileError(errno, path);
        if (::rename(temporary.constData(), target.constData()) != 0)
            throwFileError(errno, path);
    } catch (...) {
        ::unlink(temporary.constData());
        throw;
    }
}

std::optional<FileStamp> fileStamp(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    constexpr qint64 kNano = 1000000000;
    return FileStamp{quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                     qint64(info.st_mtim.tv_sec) * kNano + info.st_mtim.tv_nsec,
                     qint64(info.st_ctim.tv_sec) * kNano + info.st_ctim.tv_nsec};
}

QList<QByteArray> crLines(const QByteArray& bytes, qsizetype wanted)
{
    QList<QByteArray> found;
    qsizetype pos = 0;
    while (pos < bytes.size() && found.size() != wanted) {
        qsizetype end = bytes.indexOf('\r', pos);
        if (end < 0)
            end = bytes.size();
        found.append(bytes.mid(pos, end - pos));
        pos = end + 1;
        if (pos < bytes.size() && bytes[pos] == '\n')
            ++pos;
    }
    return found;
}

QString renameAside(const QString& path, const QString& suffix)
{
    const QByteArray from = QFile::encodeName(path);
    for (int n = 1; n < 1000; ++n) {
        const QString aside = path + suffix + (n == 1 ? QString() : u'-' + QString::number(n));
        const QByteArray to = QFile::encodeName(aside);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return aside;
        const int error = errno;
        if (error == EEXIST)
            continue;
        // A file system that cannot promise not to replace: look first.
        if (error != EINVAL && error != ENOSYS)
            throwFileError(error, path);
        if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink())
            continue;
        if (std::rename(from.constData(), to.constData()) != 0)
            throwFileError(errno, path);
        return aside;
    }
    throw Failure(err::kFileExists);
}

}  // namespace quarlo
