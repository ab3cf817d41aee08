// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quarlo {

// The one file layer: every reader and writer of outside files goes through it, so
// that limits, replacing and error numbers are the same everywhere. Failures throw
// Failure with the number of fileErrorNumber().

// Larger than any file the program reads: a settings file, a language file or the
// longest saved game are far below it.
inline constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

// Reads the whole file into `bytes`, which keeps what was read when a failure ends
// the reading. Anything but a regular file (a pipe, a device, a folder), and a file
// larger than `limit` bytes, is refused before anything is read (Path/File access
// error).
void readFileInto(const QString& path, QByteArray& bytes, qint64 limit = kMaxFileBytes);

// Reads the file from start to end, handing each piece read (at most 4096 bytes) to
// `piece`, so that a reader may keep only what it needs. Failures as readFileInto.
void readFileInPieces(const QString& path, const std::function<void(QByteArrayView)>& piece);

// The whole file (see readFileInto).
QByteArray readFile(const QString& path, qint64 limit = kMaxFileBytes);

// Replaces the file at `path` with `bytes`, or creates it. The bytes go to a
// temporary file beside it that takes its place only once complete, so a failure
// leaves an existing file as it was; temporary files that an earlier save left
// behind are removed. A symbolic link stays a link: its target is replaced. Only a
// regular file is ever replaced (anything else: Path/File access error), and never a
// read-only one (no write permission for us, or no write bit at all: Permission
// denied); a path that leads nowhere (a loop of links) fails as a missing one. Where
// the folder may not be written but the file may, the file is rewritten in place.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

// Renames the file at `path` beside itself, to the first free name of `path` +
// `suffix`, then "-2", "-3", ..., never replacing what is there; gives the new name.
// A rename that fails throws.
QString renameAside(const QString& path, const QString& suffix);

// What tells one version of a file from another, without reading it.
struct FileStamp {
    quint64 device = 0, inode = 0;
    qint64 size = 0, modified = 0, changed = 0;  // times in nanoseconds
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path` (links followed); nothing when there is none.
std::optional<FileStamp> fileStamp(const QString& path);

// The lines of a text file: a line ends at a CR, a LF right after that CR belongs to
// the line end, a LF anywhere else is an ordinary character; the end of the file
// ends the last line, and a final line end opens no further line. At most `wanted`
// lines when it is not negative.
QList<QByteArray> crLines(const QByteArray& bytes, qsizetype wanted = -1);

}  // namespace quarlo
