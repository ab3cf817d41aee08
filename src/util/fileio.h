// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>

namespace quarlo {

// The one file layer: every reader and writer of outside files goes through it, so
// that limits, replacing and error numbers are the same everywhere. Failures throw
// Failure with the number of fileErrorNumber().

// Larger than any file the program reads: a settings file, a language file or the
// longest saved game are far below it.
inline constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

// Reads the whole file into `bytes`, which keeps what was read when a failure ends
// the reading. A file larger than `limit` bytes is refused before anything is read
// (Path/File access error).
void readFileInto(const QString& path, QByteArray& bytes, qint64 limit = kMaxFileBytes);

// Reads the file from start to end, handing each piece read (at most 4096 bytes) to
// `piece`, so that a reader may keep only what it needs. Failures as readFileInto.
void readFileInPieces(const QString& path, const std::function<void(QByteArrayView)>& piece);

// The whole file (see readFileInto).
QByteArray readFile(const QString& path, qint64 limit = kMaxFileBytes);

// Replaces the file at `path` with `bytes`, or creates it. The bytes go to a
// temporary file beside it that takes its place only once complete, so a failure
// leaves an existing file as it was.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

// The lines of a text file: a line ends at a CR, a LF right after that CR belongs to
// the line end, a LF anywhere else is an ordinary character; the end of the file
// ends the last line, and a final line end opens no further line. At most `wanted`
// lines when it is not negative.
QList<QByteArray> crLines(const QByteArray& bytes, qsizetype wanted = -1);

}  // namespace quarlo
