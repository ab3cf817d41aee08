// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "updater/folders.h"

#include "updater/failure.h"
#include "updater/gamerun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarlo::updater {
namespace {

namespace fs = std::filesystem;

fs::path native(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Opens a folder, never through a symbolic link, and takes its lock without
// waiting. None (-1) when it cannot: another holds it (`*held` true), or the folder
// does not open.
Descriptor lockFolder(const QString& path, bool* held = nullptr)
{
    Descriptor fd(::open(QFile::encodeName(path).constData(),
                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (held)
            *held = fd.get() >= 0 && errno == EWOULDBLOCK;
        return Descriptor();
    }
    return fd;
}

// Deeper than any release; stops a loop of bind mounts or the like.
constexpr int kMaxDepth = 64;

bool removeAt(int parent, const char* name, int depth)
{
    struct stat info {};
    if (::fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(info.st_mode))
        return ::unlinkat(parent, name, 0) == 0 || errno == ENOENT;
    if (depth > kMaxDepth)
        return false;
    // A folder of ours that we made read-only (an old program folder) loses its
    // entries only once writable again.
    const bool ours = info.st_uid == ::geteuid();
    if (ours && (info.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmodat(parent, name, (info.st_mode & 07777) | S_IRWXU, 0);
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const Descriptor folder(fd);
    // Listed whole first, then removed: entries that appear meanwhile wait for the
    // next clean-up.
    std::vector<std::string> names;
    const int copy = ::dup(fd);  // closedir() closes it
    DIR* listing = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (!listing) {
        if (copy >= 0)
            ::close(copy);
        return false;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    bool removed = true;
    for (const std::string& entry : names)
        removed = removeAt(fd, entry.c_str(), depth + 1) && removed;
    if (!removed)
        return false;
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

QByteArray readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UpdateFailure(UpdateFailure::Kind::Config, path);
    // Version and configuration files are a few lines; more is not one of ours.
    const QByteArray bytes = file.read(64 * 1024);
    if (file.error() != QFileDevice::NoError)
        throw UpdateFailure(UpdateFailure::Kind::Config, path);
    return bytes;
}

}  // namespace

UpdateFolders::UpdateFolders(const QString& programFolder)
    : program(QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath()))
{
    const QFileInfo info(program);
    work = info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".update");
}

void finishInterruptedUpdate(const QString& programFolder) noexcept
{
    try {
        const UpdateFolders folders(programFolder);
        if (QFileInfo(folders.program).fileName().isEmpty())
            return;  // the root folder: no folder beside it to work in
        std::error_code ec;
        const fs::file_status work = fs::symlink_status(native(folders.work), ec);
        if (ec || !fs::exists(work))
            return;
        if (!fs::is_directory(work)) {
            fs::remove(native(folders.work), ec);  // not ours to look into
            return;
        }
        const Descriptor lock = lockFolder(folders.work);
        if (lock.get() < 0)
            return;  // an updater is at work, or the folder cannot be opened: leave it
        // A two-step swap cut between its steps: the old program is parked.
        if (!fs::exists(fs::symlink_status(native(folders.program), ec))
            && fs::is_directory(fs::symlink_status(native(folders.parked()), ec)))
            fs::rename(native(folders.parked()), native(folders.program), ec);
        removeTree(folders.work);
    } catch (...) {
        // Cleaning up is a courtesy: the program in place works whatever happens here.
    }
}

bool removeTree(const QString& path) noexcept
{
    const QFileInfo info(path);
    const Descriptor parent(::open(QFile::encodeName(info.path()).constData(),
                                   O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return parent.get() >= 0
        && removeAt(parent.get(), QFile::encodeName(info.fileName()).constData(), 0);
}

namespace {

// Whether the folder's file system can exchange two folders in one step, tried on
// two empty folders in `work`. Without it a swap would leave, for an instant, no
// program folder at all, and nothing to repair it if the updater died right then.
void checkExchange(const QString& work)
{
    const QByteArray a = QFile::encodeName(work + QStringLiteral("/probe-a"));
    const QByteArray b = QFile::encodeName(work + QStringLiteral("/probe-b"));
    if (::mkdir(a.constData(), 0700) != 0 || ::mkdir(b.constData(), 0700) != 0)
        throw UpdateFailure(UpdateFailure::Kind::Disk, systemError(errno));
    const int exchanged
        = ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE);
    const int error = errno;
    ::rmdir(a.constData());
    ::rmdir(b.constData());
    if (exchanged == 0)
        return;
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP)
        throw UpdateFailure(UpdateFailure::Kind::NoExchange, systemError(error));
    throw UpdateFailure(UpdateFailure::Kind::Disk, systemError(error));
}

}  // namespace

WorkFolder::WorkFolder(const UpdateFolders& folders) : m_path(folders.work)
{
    finishInterruptedUpdate(folders.program);
    const QByteArray path = QFile::encodeName(m_path);
    if (::mkdir(path.constData(), 0700) != 0) {
        const int error = errno;
        if (error != EEXIST)
            throw UpdateFailure(UpdateFailure::Kind::Disk, systemError(error));
        // Still there after the clean-up: either an updater holds it, or an earlier
        // one left something that cannot be removed, which only the player can mend.
        bool held = false;
        lockFolder(m_path, &held);
        // Gone meanwhile: the other updater has just ended; this one may try again.
        std::error_code ec;
        if (held || !fs::exists(fs::symlink_status(native(m_path), ec)))
            throw UpdateFailure(UpdateFailure::Kind::Busy);
        throw UpdateFailure(UpdateFailure::Kind::Stale, QDir::toNativeSeparators(m_path));
    }
    m_lock = lockFolder(m_path);
    if (m_lock.get() < 0) {
        // A game starting in this very instant took it for a leftover; let it be.
        throw UpdateFailure(UpdateFailure::Kind::Busy);
    }
    try {
        checkExchange(m_path);
    } catch (...) {
        removeTree(m_path);
        throw;
    }
}

WorkFolder::~WorkFolder()
{
    removeTree(m_path);
}  // the lock goes after the folder

InstalledVersion installedVersion(const QString& folder)
{
    InstalledVersion installed;
    try {
        installed.config = parseUpdateConfig(readSmallFile(folder + QStringLiteral("/Update.cfg")));
        const QByteArray content
            = readSmallFile(folder + u'/' + installed.config.localVersionFile);
        installed.text = localVersionText(QString::fromLocal8Bit(content));
        installed.version = parseVersion(installed.text);
    } catch (const UpdateFailure&) {
        throw;
    } catch (const std::exception&) {
        throw UpdateFailure(UpdateFailure::Kind::Config, folder + QStringLiteral("/Update.cfg"));
    }
    return installed;
}

namespace {

bool isExecutableFile(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode)
        && (info.st_mode & S_IXUSR) != 0;
}

bool isOrdinaryFile(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

QStringList languageFiles(const QString& folder)
{
    QStringList found;
    for (const QString& name : QDir(folder + u'/' + kLanguageFolder)
                                   .entryList({QStringLiteral("*.lng")}, QDir::Files | QDir::Hidden)) {
        if (isOrdinaryFile(folder + u'/' + kLanguageFolder + u'/' + name))
            found << name;
    }
    return found;
}

// What the game says of its version: "Quarlo 2.0.2" on its first line.
bool gameAnswersVersion(const QString& folder, const Version& expected, const GameChecks& checks)
{
    const GameRun run = runGame(folder, folder + u'/' + kGameFile, "--version", checks.seconds,
                                checks.cancelled);
    if (run.end == GameRun::End::Cancelled)
        throw UpdateFailure(UpdateFailure::Kind::Cancelled);
    if (run.end != GameRun::End::Exited || run.exitCode != 0)
        return false;
    const QByteArray firstLine = run.firstLine.trimmed();
    const QByteArray prefix = "Quarlo ";
    if (!firstLine.startsWith(prefix))
        return false;
    try {
        return compareVersions(parseVersion(QString::fromLatin1(firstLine.mid(prefix.size()))),
                               expected)
            == 0;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

void checkRunnable(const QString& folder, const Version& expected, const GameChecks& checks)
{
    if (!isExecutableFile(folder + u'/' + kGameFile))
        throw UpdateFailure(UpdateFailure::Kind::NotRunnable, kGameFile);
    if (!isExecutableFile(folder + u'/' + kUpdaterFile))
        throw UpdateFailure(UpdateFailure::Kind::NotRunnable, kUpdaterFile);
    if (languageFiles(folder).isEmpty())
        throw UpdateFailure(UpdateFailure::Kind::NotRunnable, kLanguageFolder);
    InstalledVersion found;
    try {
        found = installedVersion(folder);
    } catch (const UpdateFailure& failure) {
        throw UpdateFailure(UpdateFailure::Kind::NotRunnable,
                            QFileInfo(failure.detail()).fileName());
    }
    if (compareVersions(found.version, expected) != 0)
        throw UpdateFailure(UpdateFailure::Kind::NotRunnable, found.config.localVersionFile);
    if (!gameAnswersVersion(folder, expected, checks))
        throw UpdateFailure(UpdateFailure::Kind::NotRunnable, kGameFile + QStringLiteral(" --version"));
}

void checkStarts(const QString& folder, const GameChecks& checks)
{
    const GameRun run = runGame(folder, folder + u'/' + kGameFile, "--check", checks.seconds,
                                checks.cancelled);
    if (run.end == GameRun::End::Cancelled)
        throw UpdateFailure(UpdateFailure::Kind::Cancelled);
    if (run.end != GameRun::End::Exited || run.exitCode != 0)
        throw UpdateFailure(UpdateFailure::Kind::NoStart);
}

namespace {

bool endsWith(const std::string& name, std::string_view end)
{
    return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
}

// The names, relative to `program`, of the player's files: bytes as the folder
// holds them, never decoded.
std::vector<std::string> playersFiles(const fs::path& program)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(program / kLanguageFolder.toStdString(), ec)) {
        const std::string name = entry.path().filename().native();
        if (endsWith(name, ".lng"))
            names.push_back(kLanguageFolder.toStdString() + '/' + name);
    }
    for (const auto& entry : fs::directory_iterator(program, ec)) {
        const std::string name = entry.path().filename().native();
        if (endsWith(name, ".vqr") || name == "erreur.txt")
            names.push_back(name);
    }
    return names;
}

bool isSavedGame(const std::string& name)
{
    return name.find('/') == std::string::npos && endsWith(name, ".vqr");
}

// Copies in pieces, so that Cancel counts during a saved game of gigabytes. The
// system's error number on failure, 0 when done; ECANCELED when cancelled.
int copyFile(int from, const char* to, const std::function<bool()>& cancelled)
{
    struct stat info {};
    if (::fstat(from, &info) != 0)
        return errno;
    const Descriptor out(::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 0777));
    if (out.get() < 0)
        return errno;
    constexpr size_t kPiece = 16 * 1024 * 1024;
    bool inKernel = true;
    std::vector<char> buffer;
    int error = 0;
    while (error == 0) {
        if (cancelled && cancelled()) {
            error = ECANCELED;
            break;
        }
        ssize_t copied = inKernel ? ::copy_file_range(from, nullptr, out.get(), nullptr, kPiece, 0) : -1;
        if (copied < 0 && inKernel && (errno == EXDEV || errno == EINVAL || errno == ENOSYS
                                       || errno == EOPNOTSUPP)) {
            inKernel = false;  // another file system: through a buffer
            continue;
        }
        if (!inKernel) {
            buffer.resize(1024 * 1024);
            copied = ::read(from, buffer.data(), buffer.size());
            if (copied > 0 && ::write(out.get(), buffer.data(), size_t(copied)) != copied)
                copied = -1;
        }
        if (copied == 0)
            break;
        if (copied < 0 && errno != EINTR)
            error = errno != 0 ? errno : EIO;
    }
    if (error != 0)
        ::unlink(to);
    return error;
}

}  // namespace

std::vector<std::string> carryOverPlayersFiles(const QString& program, const QString& staged,
                                               const std::function<bool()>& cancelled)
{
    const fs::path from = native(program);
    const fs::path to = native(staged);
    std::vector<std::string> unreadable;
    for (const std::string& name : playersFiles(from)) {
        std::error_code ec;
        if (!fs::is_regular_file(fs::symlink_status(from / name, ec)))
            continue;  // only ordinary files, never through a link
        const fs::file_status there = fs::symlink_status(to / name, ec);
        // A saved game is the player's: a release's file of that name never wins.
        // The release's own language files and report reply do.
        if (fs::exists(there)) {
            if (!isSavedGame(name) || fs::is_directory(there))
                continue;
            fs::remove(to / name, ec);  // never written through a link of the release's
        }
        const Descriptor readable(::open((from / name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        const int openError = errno;
        if (readable.get() < 0 && (openError == EACCES || openError == EPERM)) {
            unreadable.push_back(name);
            continue;
        }
        fs::create_directories((to / name).parent_path(), ec);
        const int error = readable.get() < 0 ? openError : copyFile(readable.get(), (to / name).c_str(), cancelled);
        if (error == ECANCELED)
            throw UpdateFailure(UpdateFailure::Kind::Cancelled);
        if (error != 0)
            throw UpdateFailure(UpdateFailure::Kind::Disk,
                                QFile::decodeName(QByteArray::fromStdString(name)) + QStringLiteral(": ")
                                    + systemError(error));
    }
    return unreadable;
}

std::vector<std::string> moveUnreadable(const QString& old, const QString& program,
                                        const std::vector<std::string>& names)
{
    const fs::path from = native(old);
    const fs::path to = native(program);
    std::vector<std::string> stayed;
    for (const std::string& name : names) {
        // The old folder may have been made read-only; it is ours, and goes next.
        struct stat info {};
        const fs::path folder = (from / name).parent_path();
        if (::stat(folder.c_str(), &info) == 0 && info.st_uid == ::geteuid())
            ::chmod(folder.c_str(), (info.st_mode & 07777) | S_IRWXU);
        std::error_code ec;
        fs::create_directories((to / name).parent_path(), ec);
        // Never over a file of that name in the new folder.
        if (fs::exists(fs::symlink_status(to / name, ec))
            || ::renameat2(AT_FDCWD, (from / name).c_str(), AT_FDCWD, (to / name).c_str(),
                           RENAME_NOREPLACE)
                != 0)
            stayed.push_back(name);
    }
    return stayed;
}

void flushToDisk(const QString& folder)
{
    const Descriptor fd(::open(QFile::encodeName(folder).constData(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || ::syncfs(fd.get()) != 0)
        throw UpdateFailure(UpdateFailure::Kind::Disk, systemError(errno));
}

void swapIn(const UpdateFolders& folders)
{
    const QByteArray staged = QFile::encodeName(folders.staged());
    const QByteArray program = QFile::encodeName(folders.program);
    // The new folder takes the old one's permissions (who may read and run the game).
    struct stat old {};
    if (::stat(program.constData(), &old) == 0)
        ::chmod(staged.constData(), old.st_mode & 0777);
    if (::renameat2(AT_FDCWD, staged.constData(), AT_FDCWD, program.constData(),
                    RENAME_EXCHANGE) == 0)
        return;
    const int error = errno;
    // The work folder's check makes this rare: the program folder is a mount point
    // of another file system, say.
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP)
        throw UpdateFailure(UpdateFailure::Kind::NoExchange, systemError(error));
    throw UpdateFailure(UpdateFailure::Kind::Disk, systemError(error));
}

}  // namespace quarlo::updater
