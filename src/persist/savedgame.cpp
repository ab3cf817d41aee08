// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "persist/savedgame.h"

#include "game/numbers.h"
#include "persist/conversions.h"
#include "report/failure.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace quarlo {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';

// Shortest text that reads back as the same number, never in exponent form, so
// that only digits, "-" and "." can stand in the file.
QByteArray decimalText(double value)
{
    char buffer[512];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, result.ptr - buffer);
}

// Hands out the file's lines: a line ends at a CR, and a LF right after that CR
// belongs to the line end. A LF anywhere else is part of the line.
class LineReader {
public:
    explicit LineReader(const QByteArray& bytes) : m_bytes(bytes) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }

    QString next()
    {
        if (atEnd())
            throw Failure(err::kInputPastEnd);
        qsizetype end = m_bytes.indexOf(kCr, m_pos);
        if (end < 0)
            end = m_bytes.size();
        const QByteArray line = m_bytes.mid(m_pos, end - m_pos);
        m_pos = end + 1;
        if (m_pos < m_bytes.size() && m_bytes[m_pos] == kLf)
            ++m_pos;
        return QString::fromLocal8Bit(line);
    }

private:
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
};

// The count is a signed 16-bit number: halves go to the even neighbour.
qint16 triesFrom(const QString& line)
{
    const double rounded = std::nearbyint(GuessValue(line));
    if (rounded < -32768 || rounded > 32767)
        throw Failure(err::kOverflow);
    return qint16(rounded);
}

// Why a file at `path` could not be opened.
int openFailure(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return err::kPathFileAccess;
    if (!QFileInfo(info.absolutePath()).isDir())
        return err::kPathNotFound;
    if (!info.exists())
        return err::kFileNotFound;
    return err::kPermissionDenied;
}

}  // namespace

QString scrambleDigits(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c >= u'0' && c <= u'9')
            c = QChar::fromLatin1(kDigitLetters[c.unicode() - u'0']);
    }
    return out;
}

QString unscrambleDigits(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        const char* letter = c.unicode() < 128 && c.unicode() != 0
                                 ? std::strchr(kDigitLetters, char(c.unicode()))
                                 : nullptr;
        if (letter)
            c = QChar::fromLatin1(char('0' + (letter - kDigitLetters)));
    }
    return out;
}

QByteArray savedGameBytes(const SavedGame& game)
{
    QByteArray bytes = scrambleDigits(QString::fromLatin1(decimalText(game.secret))).toLatin1();
    bytes += kCr;
    bytes += decimalText(game.level);
    bytes += kCr;
    bytes += QByteArray::number(game.tries);
    bytes += kCr;
    bytes += game.history.toLocal8Bit();
    bytes += "\r\n";
    return bytes;
}

SavedGame parseSavedGame(const QByteArray& bytes)
{
    LineReader lines(bytes);
    const QString scrambled = lines.next();
    SavedGame game;
    game.level = GuessValue(lines.next());
    game.tries = triesFrom(lines.next());
    game.history = lines.next();
    // Every history line counts, also after an empty first one.
    while (!lines.atEnd())
        game.history += QStringLiteral("\r\n") + lines.next();
    game.secret = strictNumber(unscrambleDigits(scrambled).trimmed());
    return game;
}

SavedGame readSavedGame(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(openFailure(path));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Failure(err::kDeviceIo);
    return parseSavedGame(bytes);
}

void writeSavedGame(const QString& path, const SavedGame& game)
{
    const QByteArray bytes = savedGameBytes(game);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Failure(openFailure(path));
    // Flushed here because commit() overlooks a write that fails while closing; the
    // file left uncommitted is removed and the old one stays.
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        throw Failure(err::kDeviceIo);
}

}  // namespace quarlo
