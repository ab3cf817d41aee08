// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "scores/scoresfile.h"

#include "failure/failure.h"
#include "util/fileio.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quarlo {
namespace {

// The name holds a subfolder, which is why saving and locking create the folder of the path rather
// than only the configuration folder.
const QString kFileName = QStringLiteral("Vexa/Quarlo v2 scores.txt");
const QByteArray kHeader = QByteArrayLiteral("Quarlo scores ");
// Far above the largest record the game writes (about 80 KB).
constexpr qint64 kMaxScoresBytes = 1024 * 1024;
constexpr int kMostTries = 32767;  // a game's count is a signed 16-bit number

// A plain decimal count: digits only, no sign, no leading zero, at most 15 digits.
std::optional<qint64> count(const QByteArray& text)
{
    // At most 15 digits keeps the value far below the qint64 limit, so the loop cannot overflow.
    // Refusing leading zeros gives each number one spelling: "07" fails, "0" passes.
    if (text.isEmpty() || text.size() > 15 || (text.size() > 1 && text[0] == '0'))
        return std::nullopt;
    qint64 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

int levelIndexOf(const QByteArray& text)
{
    const auto highest = count(text);
    // A text that is no count stops the loop at once. Example: "100" gives 1 and "99" gives -1.
    for (size_t i = 0; highest && i < kScoreLevels.size(); ++i) {
        if (kScoreLevels[i] == *highest)
            return int(i);
    }
    return -1;
}

bool isFingerprint(const QByteArray& text)
{
    // Exactly 64 lowercase hexadecimal digits are accepted; uppercase letters are refused.
    if (text.size() != 64)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

QByteArray dateText(const QDateTime& when)
{
    // ISODate writes whole seconds and a UTC time ends in "Z", which is the only form dateOf
    // accepts back.
    return when.toUTC().toString(Qt::ISODate).toLatin1();
}

std::optional<QDateTime> dateOf(const QByteArray& text)
{
    const QDateTime when = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    // Only what the game writes: a UTC time to the second.
    if (!when.isValid() || when.timeSpec() != Qt::UTC || dateText(when) != text)
        return std::nullopt;
    return when;
}

// The body's lines, each a list of words; false when a line is malformed.
bool parseBody(const QList<QByteArray>& lines, qint64 version, ScoreRecord& record)
{
    // `seen` makes a second "level" line for the same level a malformed file.
    std::array<bool, kScoreLevels.size()> seen{};
    for (const QByteArray& line : lines) {
        // A double space yields an empty word, which count() refuses, so the line is malformed.
        const QList<QByteArray> w = line.split(' ');
        if (w[0] == "level" && w.size() == 8 && w[2] == "won" && w[4] == "fewest"
            && w[6] == "total") {
            const int i = levelIndexOf(w[1]);
            const auto won = count(w[3]), fewest = count(w[5]), total = count(w[7]);
            if (i < 0 || seen[size_t(i)] || !won || !fewest || !total)
                return false;
            seen[size_t(i)] = true;
            LevelRecord& level = record.levels[size_t(i)];
            level.won = *won;
            // A `fewest` above any game's count is clamped before it becomes an int, so the
            // conversion cannot overflow, and consistent() then refuses it.
            level.fewest = int(std::min<qint64>(*fewest, kMostTries + 1));
            level.totalTries = *total;
        } else if ((w[0] == "game" || (w[0] == "best" && version >= 2)) && w.size() == 4) {
            const int i = levelIndexOf(w[1]);
            const auto when = dateOf(w[2]);
            const auto tries = count(w[3]);
            if (i < 0 || !when || !tries || *tries > kMostTries)
                return false;
            LevelRecord& level = record.levels[size_t(i)];
            (w[0] == "game" ? level.last : level.best).append({*when, int(*tries)});
        } else if (w[0] == "saved" && w.size() == 2 && isFingerprint(w[1])
                   && !record.wonSavedGames.contains(w[1])) {
            record.wonSavedGames.append(w[1]);
        } else {
            return false;
        }
    }
    return true;
}

// The counts of a level agree with each other and with its last games.
bool consistent(const LevelRecord& level)
{
    // A level never won may hold nothing else. This matches scoresText, which writes no line for
    // such a level.
    if (level.won == 0)
        return level.last.isEmpty() && level.best.isEmpty() && level.fewest == 0
            && level.totalTries == 0;
    // Capping `won` at 2^40 keeps won * kMostTries within qint64. The total must lie between every
    // game taking the fewest tries and every game taking the most.
    if (level.fewest < 1 || level.fewest > kMostTries || level.won > (qint64(1) << 40)
        || level.totalTries < level.won * level.fewest || level.totalTries > level.won * kMostTries
        || level.last.size() != std::min<qint64>(level.won, kLastGamesKept))
        return false;
    // Only "not below the fewest" is checked, since the game that set the fewest may have left the
    // last ten.
    for (const PlayedGame& game : level.last) {
        if (game.tries < level.fewest)
            return false;
    }
    // `won` is at least 1 here, so `best` has at least one game and first() has something to read.
    if (level.best.size() != std::min<qint64>(level.won, kBestGamesKept)
        || level.best.first().tries != level.fewest)
        return false;
    for (qsizetype i = 1; i < level.best.size(); ++i) {
        if (level.best[i].tries < level.best[i - 1].tries)
            return false;
    }
    return true;
}

// A file of the first version kept no best games: the last ones are the best known.
void bestFromLast(LevelRecord& level)
{
    // `last` is newest first, so reversing it before the stable sort ranks the earlier of two
    // equal games first, as addWin does. Example: last 5 (new), 3, 5 (old) becomes 3, 5 (old), 5
    // (new).
    level.best = level.last;
    std::reverse(level.best.begin(), level.best.end());
    std::stable_sort(level.best.begin(), level.best.end(),
                     [](const PlayedGame& a, const PlayedGame& b) { return a.tries < b.tries; });
}

QList<QByteArray> lines(const QByteArray& bytes)
{
    // A closing line end leaves an empty last element, which parseScores drops. Chopping CR also
    // lets files with LF-only line ends be read.
    QList<QByteArray> found = bytes.split('\n');
    for (QByteArray& line : found) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return found;
}

const char* suffixOf(ScoresTrouble trouble)
{
    switch (trouble) {
    case ScoresTrouble::Damaged: return ".damaged";
    case ScoresTrouble::Foreign: return ".foreign";
    // Neither case is ever set aside, so the empty suffix is never used.
    case ScoresTrouble::Newer:  // never set aside
    case ScoresTrouble::None: break;
    }
    return "";
}

[[noreturn]] void throwFileError(int error, const QString& path)
{
    // The value is read as an errno code through the generic category.
    throw Failure(fileErrorNumber(std::error_code(error, std::generic_category()), path));
}

// Creates the folder of the scores file at `path` and gives `path`. An empty path has
// no folder: Path not found.
QString createFolderOf(const QString& path)
{
    if (path.isEmpty())
        throw Failure(err::kPathNotFound);
    const QString folder = QFileInfo(path).path();
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    if (error)
        throw Failure(fileErrorNumber(error == std::errc::file_exists
                                          ? std::make_error_code(std::errc::not_a_directory)
                                          : error,
                                      folder));
    return path;
}

}  // namespace

QByteArray scoresText(const ScoreRecord& record)
{
    QByteArray text = kHeader + QByteArray::number(kScoresVersion) + "\r\n";
    for (size_t i = 0; i < kScoreLevels.size(); ++i) {
        const LevelRecord& level = record.levels[i];
        // Levels never won get no lines; parsing leaves them empty, which consistent() accepts.
        if (level.won == 0)
            continue;
        const QByteArray highest = QByteArray::number(kScoreLevels[i]);
        text += "level " + highest + " won " + QByteArray::number(level.won) + " fewest "
            + QByteArray::number(level.fewest) + " total " + QByteArray::number(level.totalTries)
            + "\r\n";
        for (const PlayedGame& game : level.last)
            text += "game " + highest + ' ' + dateText(game.when) + ' '
                + QByteArray::number(game.tries) + "\r\n";
        for (const PlayedGame& game : level.best)
            text += "best " + highest + ' ' + dateText(game.when) + ' '
                + QByteArray::number(game.tries) + "\r\n";
    }
    for (const QByteArray& saved : record.wonSavedGames)
        text += "saved " + saved + "\r\n";
    return text;
}

ParsedScores parseScores(const QByteArray& bytes)
{
    QList<QByteArray> all = lines(bytes);
    // split() always gives at least one element, so first() is valid even for no bytes. An empty
    // file is Damaged; any other header is Foreign.
    if (!all.first().startsWith(kHeader))
        return {bytes.isEmpty() ? ScoresTrouble::Damaged : ScoresTrouble::Foreign, {}};
    // The rest of the header line must be a plain count, so a trailing space makes it Damaged.
    const auto version = count(all.first().mid(kHeader.size()));
    if (!version || *version == 0)
        return {ScoresTrouble::Damaged, {}};
    // Newer is decided before the body is read, so a later format is never judged by this
    // version's rules.
    if (*version > kScoresVersion)
        return {ScoresTrouble::Newer, {}};
    all.removeFirst();
    // A last line without its line end (as editors leave one) is read all the same;
    // a line cut short shows as a malformed or inconsistent one.
    if (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    ParsedScores parsed;
    if (!parseBody(all, *version, parsed.record))
        return {ScoresTrouble::Damaged, {}};
    for (LevelRecord& level : parsed.record.levels) {
        // In a version-1 file `best` is always empty at this point, since its "best" lines were
        // refused.
        if (*version == 1 && level.best.isEmpty())
            bestFromLast(level);
        if (!consistent(level))
            return {ScoresTrouble::Damaged, {}};
    }
    return parsed;
}

QString scoresFilePath(const QString& configFolder)
{
    return configFolder.isEmpty() ? QString() : configFolder + kFileName;
}

LoadedScores loadScores(const QString& configFolder)
{
    const QString path = scoresFilePath(configFolder);
    const QFileInfo info(path);
    // exists() follows links, so a dangling link fails it. The isSymLink() test keeps such a link
    // from being taken as "no file".
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return {};
    ParsedScores parsed;
    // An oversized plain file is judged foreign without reading it.
    if (info.isFile() && info.size() > kMaxScoresBytes)
        parsed.trouble = ScoresTrouble::Foreign;
    else
        parsed = parseScores(readFile(path, kMaxScoresBytes));
    // A good record comes back with no set-aside path.
    if (parsed.trouble == ScoresTrouble::None)
        return {parsed.record, ScoresTrouble::None, {}};
    // A newer version's record is the player's: it stays where it is, untouched.
    if (parsed.trouble == ScoresTrouble::Newer)
        return {{}, ScoresTrouble::Newer, {}};
    // Only Damaged and Foreign reach this point, each renamed with its own suffix.
    return {{}, parsed.trouble, renameAside(path, QString::fromLatin1(suffixOf(parsed.trouble)))};
}

ScoresLock::ScoresLock(const QString& configFolder)
{
    const QString path = lockPath(createFolderOf(scoresFilePath(configFolder)));
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW refuses a link at the lock path. O_CLOEXEC keeps the descriptor out of started
    // processes. The lock file is created readable and writable by the owner only.
    m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0)
        throwFileError(errno, path);
    // flock blocks until the other holder closes its descriptor. A signal interrupting the wait
    // retries it. Any other error closes the descriptor first, since the destructor does not run
    // when the constructor throws.
    while (::flock(m_fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            const int error = errno;
            ::close(m_fd);
            throwFileError(error, path);
        }
    }
}

ScoresLock::~ScoresLock()
{
    ::close(m_fd);  // releases the lock
}

QString ScoresLock::lockPath(const QString& scoresFile)
{
    QString path = scoresFile;
    // The scores file name always ends in ".txt", so the lock file becomes "… scores.lock" beside
    // it.
    path.chop(4);  // ".txt"
    return path + QStringLiteral(".lock");
}

void saveScores(const ScoreRecord& record, const QString& configFolder)
{
    // An empty folder throws in createFolderOf before anything is written.
    writeFileAtomically(createFolderOf(scoresFilePath(configFolder)), scoresText(record));
}

}  // namespace quarlo
