// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "util/descriptor.h"
#include "update/versionfiles.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace quarlo::updater {

// Where an update works. Everything it writes lies in one work folder beside the
// program folder ("/games/quarlo" works in "/games/.quarlo.update"): the downloads,
// and "new", the unpacked program. The program folder itself is only ever replaced
// whole, by an atomic exchange of the two folders, so at every instant the path of
// the program folder holds the whole old or the whole new program.
struct UpdateFolders {
    explicit UpdateFolders(const QString& programFolder);

    QString program;  // the program folder, absolute
    QString work;     // the work folder beside it
    QString staged() const { return work + QStringLiteral("/new"); }
    // Where the old program waits during a swap on a file system that cannot
    // exchange two folders at once.
    QString parked() const { return work + QStringLiteral("/old"); }
};

// Cleans up after an update that ended early (killed, power cut): removes a work
// folder that no running updater holds; when the program folder is missing because
// a two-step swap by an earlier updater was cut between its steps, puts the old
// program back first. Cheap when there is nothing to do. Never throws; the game
// calls it at start.
void finishInterruptedUpdate(const QString& programFolder) noexcept;

// Removes `path` and everything under it, never through a link, making read-only
// folders of ours writable on the way. Each folder is listed once, so a file system
// that re-creates what is removed (FUSE's ".fuse_hidden" copies of open files)
// cannot keep it going. False when something stays.
bool removeTree(const QString& path) noexcept;

// The work folder, created empty and held (an advisory lock) for this updater's
// life, so that a game started meanwhile leaves it alone. Removed with everything
// in it on destruction.
class WorkFolder {
public:
    // UpdateFailure(Busy) when another updater holds it, (Stale) when an earlier
    // one left it and it cannot be removed, (Disk) when it cannot be made,
    // (NoExchange) when its file system cannot exchange two folders at once.
    explicit WorkFolder(const UpdateFolders& folders);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const QString& path() const { return m_path; }

private:
    QString m_path;
    Descriptor m_lock;
};

// The installed version of the program in `folder`: its Update.cfg names the
// version file. UpdateFailure(Config) when either cannot be read.
struct InstalledVersion {
    UpdateConfig config;
    QString text;
    Version version;
};
InstalledVersion installedVersion(const QString& folder);

// The name of the game's program file in the program folder.
inline const QString kGameFile = QStringLiteral("quarlo");

// The updater's program file, which a release must hold to update again later.
inline const QString kUpdaterFile = QStringLiteral("Update.exe");
// The folder of the language files.
inline const QString kLanguageFolder = QStringLiteral("Langues");

// How long a game of a release may take to answer a check, and whether the player
// has cancelled meanwhile (the check then ends the game: UpdateFailure(Cancelled)).
struct GameChecks {
    int seconds = 60;
    std::function<bool()> cancelled;
};

// Checks that `folder` holds a game that can run: the game's and the updater's
// program files, ordinary executable files; a language file; a version file saying
// `expected`; and the game, started with --version, answering that version.
// UpdateFailure(NotRunnable) naming what is wrong. Blocking.
void checkRunnable(const QString& folder, const Version& expected, const GameChecks& checks = {});

// Checks that the game in `folder` starts: `quarlo --check` loads its language file
// and builds its main window without showing it, and exits 0.
// UpdateFailure(NoStart) otherwise. Blocking.
void checkStarts(const QString& folder, const GameChecks& checks = {});

// Copies into `staged` what the player added to the program folder `program`: language
// files (Langues/*.lng) the release does not hold, saved games (*.vqr, the player's
// copy winning over a release's) and the error report's reply (erreur.txt).
// Ordinary files only, names taken as the bytes they are. A file this user cannot
// read is not copied: its name is given back, to be moved by moveUnreadable() once
// the swap is done (a rename needs no right to read). UpdateFailure(Disk) naming
// the file that could not be written; (Cancelled) when `cancelled` says so during
// a copy.
std::vector<std::string> carryOverPlayersFiles(const QString& program, const QString& staged,
                                               const std::function<bool()>& cancelled = {});

// Moves the files that carryOverPlayersFiles() gave back from the old program folder
// `old` into the new one, `program`. The names of those that stay.
std::vector<std::string> moveUnreadable(const QString& old, const QString& program,
                                        const std::vector<std::string>& names);

// Writes everything under `folder` to the disk, so that a swap that follows never
// puts half-written files in place after a power cut. Blocking.
void flushToDisk(const QString& folder);

// Puts the staged program in the program folder's place and the old one where the
// staged one was, in one atomic exchange. UpdateFailure(Disk) or (NoExchange) leaves
// the old program in place.
void swapIn(const UpdateFolders& folders);

}  // namespace quarlo::updater
