// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "updater/folders.h"

#include "updater/failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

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
// waiting. None (-1) when it cannot: another holds it, or the folder does not open.
Descriptor lockFolder(const QString& path)
{
    Descriptor fd(::open(QFile::encodeName(path).constData(),
                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return Descriptor();
    return fd;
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
        fs::remove_all(native(folders.work), ec);
    } catch (...) {
        // Cleaning up is a courtesy: the program in place works whatever happens here.
    }
}

WorkFolder::WorkFolder(const UpdateFolders& folders) : m_path(folders.work)
{
    finishInterruptedUpdate(folders.program);
    const QByteArray path = QFile::encodeName(m_path);
    if (::mkdir(path.constData(), 0700) != 0) {
        const int error = errno;
        if (error == EEXIST)
            throw UpdateFailure(UpdateFailure::Kind::Busy);
        throw UpdateFailure(UpdateFailure::Kind::Disk, systemError(error));
    }
    m_lock = lockFolder(m_path);
    if (m_lock.get() < 0) {
        // A game starting in this very instant took it for a leftover; let it be.
        throw UpdateFailure(UpdateFailure::Kind::Busy);
    }
}

WorkFolder::~WorkFolder()
{
    std::error_code ec;
    fs::remove_all(native(m_path), ec);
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

void checkRunnable(const QString& folder, const Version& expected)
{
    struct stat game {};
    const QByteArray gamePath = QFile::encodeName(folder + u'/' + kGameFile);
    if (::lstat(gamePath.constData(), &game) != 0 || !S_ISREG(game.st_mode)
        || (game.st_mode & S_IXUSR) == 0)
        throw UpdateFailure(UpdateFailure::Kind::NotRunnable, kGameFile);
    InstalledVersion found;
    try {
        found = installedVersion(folder);
    } catch (const UpdateFailure& failure) {
        throw UpdateFailure(UpdateFailure::Kind::NotRunnable,
                            QFileInfo(failure.detail()).fileName());
    }
    if (compareVersions(found.version, expected) != 0)
        throw UpdateFailure(UpdateFailure::Kind::NotRunnable, found.config.localVersionFile);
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
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
        throw UpdateFailure(UpdateFailure::Kind::Disk, systemError(error));

    // No exchange on this file system: two renames. Between them the program folder
    // is missing for an instant; finishInterruptedUpdate() puts the old one back if
    // the updater dies right there.
    const QByteArray parked = QFile::encodeName(folders.parked());
    if (::rename(program.constData(), parked.constData()) != 0)
        throw UpdateFailure(UpdateFailure::Kind::Disk, systemError(errno));
    if (::rename(staged.constData(), program.constData()) != 0) {
        const int failed = errno;
        ::rename(parked.constData(), program.constData());
        throw UpdateFailure(UpdateFailure::Kind::Disk, systemError(failed));
    }
}

}  // namespace quarlo::updater
