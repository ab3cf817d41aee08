// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "updater/archive.h"

#include "updater/failure.h"
#include "util/descriptor.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarlo::updater {
namespace {

using Kind = UpdateFailure::Kind;
namespace fs = std::filesystem;

// Cancellation is asked after each header and, while file data is written, about once per mebibyte
// of data read.
constexpr qint64 kCancelCheckEvery = 1024 * 1024;

// Turns raw entry names into text for failure messages.
QString text(const std::string& bytes)
{
    return QString::fromLocal8Bit(bytes.data(), qsizetype(bytes.size()));
}

// Throws a Disk failure carrying the system's description of the errno value `error`.
[[noreturn]] void failDisk(int error)
{
    throw UpdateFailure(Kind::Disk, QString::fromLocal8Bit(std::strerror(error)));
}


// The parts of a path between its slashes, as written: empty and "." parts included.
std::vector<std::string> splitAtSlashes(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The <= lets a trailing slash yield a final empty part: "a/b/" gives "a", "b", ""; an empty
    // path gives one empty part.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The parts of an entry's name, "." parts and repeated separators left out. An
// absolute name or a ".." part would write outside the folder.
std::vector<std::string> nameParts(const std::string& name)
{
    // An empty name counts as damage, not as a name that escapes the folder.
    if (name.empty())
        throw UpdateFailure(Kind::Damaged);
    if (name.front() == '/')
        throw UpdateFailure(Kind::Unsafe, text(name));
    std::vector<std::string> parts;
    for (const std::string& part : splitAtSlashes(name)) {
        if (part == "..")
            throw UpdateFailure(Kind::Unsafe, text(name));
        // "./a//b" gives "a", "b"; a name of "./" alone gives no parts, which unpackEntry handles.
        if (!part.empty() && part != ".")
            parts.push_back(part);
    }
    return parts;
}

// Opens the folder that holds the last part of `parts`, going down from `root`
// without ever following a symbolic link; with `create`, missing folders are made.
Descriptor openParent(int root, const std::vector<std::string>& parts, bool create,
              const std::string& name)
{
    // Works on a copy so that root stays open for later entries; each step opens the next folder
    // relative to the one before.
    Descriptor current(::dup(root));
    if (current.get() < 0)
        failDisk(errno);
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        // An existing folder is no error here; whether it really is a folder is settled by the
        // openat below.
        if (create && ::mkdirat(current.get(), parts[i].c_str(), 0755) != 0 && errno != EEXIST)
            failDisk(errno);
        // O_DIRECTORY with O_NOFOLLOW makes a symbolic link or a file standing in the way fail
        // instead of being entered.
        Descriptor next(::openat(current.get(), parts[i].c_str(),
                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.get() < 0) {
            // A link (ELOOP), a non-folder (ENOTDIR) or, without create, a missing folder (ENOENT)
            // counts as Unsafe rather than as disk trouble.
            if (errno == ELOOP || errno == ENOTDIR || errno == ENOENT)
                throw UpdateFailure(Kind::Unsafe, text(name));
            failDisk(errno);
        }
        current = std::move(next);
    }
    return current;
}

class ArchiveReader {
public:
    // The archive is read in 64 KiB blocks; a file that cannot be opened fails as Damaged with
    // libarchive's message.
    explicit ArchiveReader(const QString& path) : m_archive(archive_read_new())
    {
        if (!m_archive)
            throw UpdateFailure(Kind::Disk, QStringLiteral("out of memory"));
        // Only tar, plain or compressed by the common means; nothing that would make
        // libarchive start an outside program.
        archive_read_support_format_tar(m_archive);
        archive_read_support_filter_xz(m_archive);
        archive_read_support_filter_gzip(m_archive);
        if (archive_read_open_filename(m_archive, QFile::encodeName(path).constData(), 64 * 1024)
            != ARCHIVE_OK) {
            // The failure is built before freeing, since its message is read from m_archive.
            const UpdateFailure failure = damagedFailure();
            archive_read_free(m_archive);  // no destructor after a throwing constructor
            throw failure;
        }
    }
    ~ArchiveReader() { archive_read_free(m_archive); }
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    archive* get() const { return m_archive; }
    [[noreturn]] void damaged() const { throw damagedFailure(); }

private:
    // Carries libarchive's last error text, or an empty message when it has none.
    UpdateFailure damagedFailure() const
    {
        const char* why = archive_error_string(m_archive);
        return UpdateFailure(Kind::Damaged, why ? QString::fromLocal8Bit(why) : QString());
    }


private:
    archive* m_archive;
};

class Unpacker {
public:
    // mkdir fails when destination already exists, so unpacking only starts in a folder just made;
    // m_root anchors every later openat.
    Unpacker(const QString& destination, const UnpackLimits& limits,
             const UnpackCallbacks& callbacks)
        : m_destination(destination), m_limits(limits), m_callbacks(callbacks)
    {
        const QByteArray path = QFile::encodeName(destination);
        if (::mkdir(path.constData(), 0755) != 0)
            failDisk(errno);
        m_root =
            Descriptor(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (m_root.get() < 0)
            failDisk(errno);
    }

    void run(ArchiveReader& reader)
    {
        archive_entry* entry = nullptr;
        int entries = 0;
        for (;;) {
            const int status = archive_read_next_header(reader.get(), &entry);
            if (status == ARCHIVE_EOF)
                break;
            // Warnings are let through; any status below ARCHIVE_WARN, such as ARCHIVE_FAILED or
            // ARCHIVE_FATAL, is damage.
            if (status < ARCHIVE_WARN)
                reader.damaged();
            // With maxEntries 3, the fourth header throws TooBig before it is unpacked.
            if (++entries > m_limits.maxEntries)
                throw UpdateFailure(Kind::TooBig);
            checkCancel();
            unpackEntry(reader, entry);
        }
        // Links are resolved only after the last entry, when no later entry can change a folder or
        // link along their way.
        checkLinks();
    }

private:
    void checkCancel() const
    {
        // Without a cancelled callback the unpacking is never cancelled.
        if (m_callbacks.cancelled && m_callbacks.cancelled())
            throw UpdateFailure(Kind::Cancelled);
    }

    void unpackEntry(ArchiveReader& reader, archive_entry* entry)
    {
        const char* rawName = archive_entry_pathname(entry);
        if (!rawName)
            reader.damaged();
        const std::string name = rawName;
        const std::vector<std::string> parts = nameParts(name);
        const mode_t type = archive_entry_filetype(entry);
        // A name made only of "." parts and slashes is accepted only as a folder entry, and then
        // skipped.
        if (parts.empty()) {
            if (type == AE_IFDIR)
                return;  // "./", the folder itself
            throw UpdateFailure(Kind::Unsafe, text(name));
        }
        // Missing folders on the way to the entry are made here.
        const Descriptor parent = openParent(m_root.get(), parts, true, name);
        const char* leaf = parts.back().c_str();

        // A hard link entry is recognized by its target, whatever type the header gives.
        if (const char* linkTarget = archive_entry_hardlink(entry)) {
            hardLink(parent.get(), leaf, linkTarget, name);
            return;
        }
        switch (type) {
        case AE_IFDIR:
            makeFolder(parent.get(), leaf, name);
            return;
        case AE_IFLNK:
            symbolicLink(parent.get(), leaf, parts, archive_entry_symlink(entry), name);
            return;
        case AE_IFREG:
            writeFile(reader, entry, parent.get(), leaf, name);
            return;
        // Devices, pipes and every other type are refused.
        default:
            throw UpdateFailure(Kind::Unsafe, text(name));
        }
    }

    void makeFolder(int parent, const char* leaf, const std::string& name)
    {
        // mkdirat does not follow a link at leaf; when something already stands there, it must be
        // a real folder and not a link to one.
        if (::mkdirat(parent, leaf, 0755) == 0)
            return;
        if (errno != EEXIST)
            failDisk(errno);
        struct stat existing {};
        if (::fstatat(parent, leaf, &existing, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISDIR(existing.st_mode))
            throw UpdateFailure(Kind::Unsafe, text(name));
    }

    // A hard link may only point at a regular file already unpacked; the target's folders are
    // walked without create, so a missing one counts as Unsafe.
    void hardLink(int parent, const char* leaf, const std::string& target,
                  const std::string& name)
    {
        const std::vector<std::string> targetParts = nameParts(target);
        if (targetParts.empty())
            throw UpdateFailure(Kind::Unsafe, text(name));
        const Descriptor targetParent = openParent(m_root.get(), targetParts, false, name);
        struct stat existing {};
        if (::fstatat(targetParent.get(), targetParts.back().c_str(), &existing,
                      AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISREG(existing.st_mode))
            throw UpdateFailure(Kind::Unsafe, text(name));
        // An existing leaf is Unsafe, so an entry never replaces one written before.
        if (::linkat(targetParent.get(), targetParts.back().c_str(), parent, leaf, 0) != 0) {
            if (errno == EEXIST)
                throw UpdateFailure(Kind::Unsafe, text(name));
            failDisk(errno);
        }
    }

    void symbolicLink(int parent, const char* leaf, const std::vector<std::string>& parts,
                      const char* rawTarget, const std::string& name)
    {
        // An empty or missing target counts as damage.
        if (!rawTarget || !*rawTarget)
            throw UpdateFailure(Kind::Damaged, text(name));
        const std::string target = rawTarget;
        if (target.front() == '/')
            throw UpdateFailure(Kind::Unsafe, text(name));
        // By its words alone the target must stay inside; where it really leads is
        // checked once everything is unpacked, when later links can no longer change it.
        std::ptrdiff_t depth = std::ptrdiff_t(parts.size()) - 1;
        for (const std::string& part : splitAtSlashes(target)) {
            if (part == ".." && --depth < 0)
                throw UpdateFailure(Kind::Unsafe, text(name));
            if (!part.empty() && part != "." && part != "..")
                ++depth;
        }
        if (::symlinkat(target.c_str(), parent, leaf) != 0) {
            if (errno == EEXIST)
                throw UpdateFailure(Kind::Unsafe, text(name));
            failDisk(errno);
        }
        // The name is kept so checkLinks can resolve the link once every entry exists.
        m_links.push_back(name);
    }

    void writeFile(ArchiveReader& reader, archive_entry* entry, int parent, const char* leaf,
                   const std::string& name)
    {
        // A declared size above the limit is refused before anything is created.
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > m_limits.maxFileBytes)
            throw UpdateFailure(Kind::TooBig, text(name));
        Descriptor file(
            ::openat(parent, leaf, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file.get() < 0) {
            if (errno == EEXIST)
                throw UpdateFailure(Kind::Unsafe, text(name));
            failDisk(errno);
        }
        // A sparse file's size is its header's: its last hole has no block to say so.
        qint64 fileEnd = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        for (;;) {
            const void* block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            const int status = archive_read_data_block(reader.get(), &block, &size, &offset);
            if (status == ARCHIVE_EOF)
                break;
            if (status < ARCHIVE_WARN)
                reader.damaged();
            // Blocks may skip holes, so the file's end is the furthest byte reached while
            // m_written counts only data actually read, across all files.
            fileEnd = std::max<qint64>(fileEnd, offset + qint64(size));
            m_written += qint64(size);
            if (fileEnd > m_limits.maxFileBytes)
                throw UpdateFailure(Kind::TooBig, text(name));
            if (m_written > m_limits.maxTotalBytes)
                throw UpdateFailure(Kind::TooBig);
            writeAll(file.get(), static_cast<const char*>(block), size, offset);
            // m_lastCancelCheck holds m_written at the last check, so checks come about once per
            // kCancelCheckEvery bytes, counted across files.
            if (m_written - m_lastCancelCheck >= kCancelCheckEvery) {
                m_lastCancelCheck = m_written;
                checkCancel();
            }
        }
        // Extends the file over a final hole to the header's size: with a header of 10 MiB and
        // data ending at 4 MiB, the file becomes 10 MiB.
        if (::ftruncate(file.get(), fileEnd) != 0)
            failDisk(errno);
        // Keeps only the entry's bits within 0755, so no group or other write and no setuid,
        // setgid or sticky bit, and always adds owner read and write.
        const mode_t mode = (archive_entry_perm(entry) & 0755) | S_IRUSR | S_IWUSR;
        if (::fchmod(file.get(), mode) != 0)
            failDisk(errno);
    }

    static void writeAll(int fd, const char* data, size_t size, qint64 offset)
    {
        while (size > 0) {
            // pwrite may write less than asked; the loop goes on from where it stopped and retries
            // after EINTR.
            const ssize_t count = ::pwrite(fd, data, size, offset);
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                failDisk(errno);
            }
            data += count;
            size -= size_t(count);
            offset += count;
        }
    }

    // Every symbolic link must lead to something that exists inside the folder.
    void checkLinks() const
    {
        std::error_code ec;
        // The destination is made canonical too, so both paths are compared in the same form.
        const fs::path root = fs::canonical(fs::path(QFile::encodeName(m_destination).toStdString()), ec);
        if (ec)
            failDisk(ec.value());
        for (const std::string& name : m_links) {
            // canonical follows each link to its end; a chain leading to nothing that exists fails
            // and counts as Unsafe.
            const fs::path target = fs::canonical(root / name, ec);
            if (ec)
                throw UpdateFailure(Kind::Unsafe, text(name));
            // The link's real target must begin with every component of root; a target equal to
            // root itself also passes.
            const auto [rootEnd, _] = std::mismatch(root.begin(), root.end(), target.begin(),
                                                    target.end());
            if (rootEnd != root.end())
                throw UpdateFailure(Kind::Unsafe, text(name));
        }
    }

    QString m_destination;
    UnpackLimits m_limits;
    UnpackCallbacks m_callbacks;
    Descriptor m_root;
    std::vector<std::string> m_links;
    qint64 m_written = 0;
    qint64 m_lastCancelCheck = 0;
};

}  // namespace

// The archive is opened before the destination is made, so an archive that cannot be opened leaves
// no folder behind.
void unpackArchive(const QString& archive, const QString& destination,
                   const UnpackLimits& limits, const UnpackCallbacks& callbacks)
{
    ArchiveReader reader(archive);
    Unpacker unpacker(destination, limits, callbacks);
    unpacker.run(reader);
}

}  // namespace quarlo::updater
