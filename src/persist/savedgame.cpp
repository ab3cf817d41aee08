// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "persist/savedgame.h"

#include "game/numbers.h"
#include "persist/conversions.h"
#include "util/fileio.h"
#include "util/textcodec.h"
#include "failure/failure.h"


#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace quarlo {
namespace {

constexpr char kCr = '\r';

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

// The level line never fails: a number beyond the double's range is the largest
// there is, of its sign.
double levelFrom(const QString& line)
{
    try {
        return GuessValue(line);
    } catch (const Failure& f) {
        if (f.number() != err::kOverflow)
            throw;
    }
    const double largest = std::numeric_limits<double>::max();
    return line.trimmed().startsWith(u'-') ? -largest : largest;
}

// The history lines as the history shows them: the final line end dropped, and every
// line ending in CR LF, also one that ended at a CR alone. Decoded straight from the
// file's bytes unless a lone CR needs mending: the history can be most of the file.
QString historyText(QByteArrayView rest, bool eightBit)
{
    if (rest.endsWith("\r\n"))
        rest.chop(2);
    else if (rest.endsWith(kCr))
        rest.chop(1);
    // In one pass: inserting into the copy at each lone CR moved the rest of a
    // history of tens of thousands of such lines once per line.
    QByteArray mended;
    qsizetype copied = 0;
    for (qsizetype cr = rest.indexOf(kCr); cr >= 0; cr = rest.indexOf(kCr, cr + 1)) {
        if (cr + 1 < rest.size() && rest[cr + 1] == '\n')
            continue;
        mended += rest.sliced(copied, cr + 1 - copied);
        mended += '\n';
        copied = cr + 1;
    }
    if (copied == 0)
        return decodeAs(rest, eightBit);
    mended += rest.sliced(copied);
    return decodeAs(mended, eightBit);
}

// The count is a signed 16-bit number: halves go to the even neighbour.
qint16 triesFrom(const QString& line)
{
    const double rounded = std::nearbyint(GuessValue(line));
    if (rounded < -32768 || rounded > 32767)
        throw Failure(err::kOverflow);
    return qint16(rounded);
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
    bytes += encode8Bit(game.history, game.eightBit);
    bytes += "\r\n";
    return bytes;
}

SavedGame parseSavedGame(const QByteArray& bytes)
{
    const bool eightBit = !QUtf8StringView(bytes).isValidUtf8();
    // The three number lines one by one; the history, which may hold tens of
    // thousands of lines, in one piece.
    qsizetype pos = 0;
    auto line = [&bytes, &pos, eightBit] {
        if (pos >= bytes.size())
            throw Failure(err::kInputPastEnd);
        qsizetype end = bytes.indexOf(kCr, pos);
        if (end < 0)
            end = bytes.size();
        const QString text = decodeAs(bytes.sliced(pos, end - pos), eightBit);
        pos = end + 1;
        if (pos < bytes.size() && bytes[pos] == '\n')
            ++pos;
        return text;
    };
    const QString scrambled = line();
    SavedGame game;
    game.level = levelFrom(line());
    game.tries = triesFrom(line());
    if (pos >= bytes.size())
        throw Failure(err::kInputPastEnd);
    // Every history line counts, also after an empty first one.
    game.history = historyText(QByteArrayView(bytes).sliced(pos), eightBit);
    game.eightBit = eightBit;
    game.secret = strictNumber(unscrambleDigits(scrambled).trimmed());
    return game;
}

SavedGame readSavedGame(const QString& path)
{
    return parseSavedGame(readFile(path));
}

void writeSavedGame(const QString& path, const SavedGame& game)
{
    writeFileAtomically(path, savedGameBytes(game));
}

}  // namespace quarlo
