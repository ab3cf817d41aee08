// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "util/fileio.h"

#include "failure/failure.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarlo {
namespace {

[[noreturn]] void throwFileError(int error, const QString& path)
{
    throw Failure(fileErrorNumber(std::error_code(error, std::generic_category()), path));
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now, so that a failure to close can be seen.
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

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

// Reads the open file `fd` to its end, piece by piece.
void readPieces(int fd, const QString& path, const std::function<void(QByteArrayView)>& piece)
{
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0)
            return;
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throwFileError(errno, path);
        piece(QByteArrayView(buffer, count));
    }
}

}  // namespace

void readFileInto(const QString& path, QByteArray& bytes, qint64 limit)
{
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throwFileError(errno, path);
    struct stat info {};
    if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > limit)
        throw Failure(err::kPathFileAccess);
    readPieces(fd.get(), path, [&](QByteArrayView piece) {
        if (bytes.size() + piece.size() > limit)
            throw Failure(err::kPathFileAccess);
        bytes.append(piece);
    });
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
}  // namespace

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(resolvedTarget(path));
    const QByteArray target = QFile::encodeName(info.filePath());
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    // Only a regular file is ever replaced: never a folder, a device or a pipe.
    if (exists && !S_ISREG(existing.st_mode))
        throw Failure(err::kPathFileAccess);
    QByteArray temporary = QFile::encodeName(info.absolutePath()) + "/."
        + QFile::encodeName(info.fileName()) + ".XXXXXX";
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0)
        throwFileError(errno, path);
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

}  // namespace quarlo
