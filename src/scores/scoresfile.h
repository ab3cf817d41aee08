// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "scores/record.h"

#include <QByteArray>
#include <QString>

namespace quarlo {

// The scores file: UTF-8 text, CR LF line ends. Its first line names the format and
// its version ("Quarlo scores 2"); then, for each level with a game won,
//   level <highest> won <count> fewest <tries> total <sum of tries>
//   game <highest> <UTC date, ISO 8601> <tries>      (the last ten, newest first)
//   best <highest> <UTC date, ISO 8601> <tries>      (the best ten, best first)
// and one line "saved <fingerprint>" per saved game already won. A file of version 1
// (no best lines) is read too, its last games standing for its best.
inline constexpr int kScoresVersion = 2;

// Why a file at the scores file's place cannot be read as this version's record.
enum class ScoresTrouble {
    None,
    Damaged,  // ours, but cut or altered
    Foreign,  // not a scores file at all
    Newer,    // a scores file of a later version of the game
};

struct ParsedScores {
    ScoresTrouble trouble = ScoresTrouble::None;
    ScoreRecord record;  // empty unless trouble is None
};

QByteArray scoresText(const ScoreRecord& record);
ParsedScores parseScores(const QByteArray& bytes);

// The scores file beside the settings, in a configuration folder that ends in a
// separator; empty for an empty folder.
QString scoresFilePath(const QString& configFolder);

struct LoadedScores {
    ScoreRecord record;
    ScoresTrouble trouble = ScoresTrouble::None;
    QString setAsidePath;  // where a troubled file now lies
};

// Reads the scores file of `configFolder`; no file gives an empty record. A damaged
// or foreign file is renamed beside itself with a suffix telling why (".damaged",
// ".foreign", then "-2", "-3", ... when taken), never overwritten, and the record
// starts empty. A newer version's file stays where it is (trouble Newer, an empty
// record): nothing may be written over it. A file that cannot be read, or set
// aside, throws its file failure and is left as it is.
LoadedScores loadScores(const QString& configFolder);

// Holds the scores file of `configFolder` for one read-then-write: an exclusive lock
// (flock) on a lock file beside it, which waits while another running game holds it,
// so that two games winning at once both keep their wins. The folder is created.
// Failures throw.
class ScoresLock {
public:
    explicit ScoresLock(const QString& configFolder);
    ~ScoresLock();
    ScoresLock(const ScoresLock&) = delete;
    ScoresLock& operator=(const ScoresLock&) = delete;

    // The lock file of the scores file at `scoresFile`.
    static QString lockPath(const QString& scoresFile);

private:
    int m_fd = -1;
};

// Writes the record to the scores file of `configFolder`, creating its folder, so
// that the old file is replaced only once the new one is complete. No folder:
// Failure(Path not found). Failures throw.
void saveScores(const ScoreRecord& record, const QString& configFolder);

}  // namespace quarlo
