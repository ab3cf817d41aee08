// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "update/versionfiles.h"

#include "failure/failure.h"
#include "util/fileio.h"

#include <algorithm>
#include <utility>

namespace quarlo {
namespace {

// Largest value a version part may take.
constexpr int kPartMax = 32767;

// The text after its first `count` characters; a shorter text has none to drop.
QString skipped(const QString& text, qsizetype count)
{
    // E.g. "abc" with count 4 throws, while "abcd" gives an empty text.
    if (text.size() < count)
        throw Failure(err::kInvalidCall);
    return text.mid(count);
}

int versionPart(QStringView part)
{
    if (part.isEmpty())
        throw Failure(err::kTypeMismatch);
    int value = 0;
    for (QChar c : part) {
        if (c < u'0' || c > u'9')
            throw Failure(err::kTypeMismatch);
        // Clamping at kPartMax + 1 keeps value from overflowing int on a long run of digits, and
        // any clamped value is caught as Overflow below; e.g. "40000" reaches 32768 at its fifth
        // digit and throws.
        value = std::min(value * 10 + (c.unicode() - u'0'), kPartMax + 1);
    }
    if (value > kPartMax)
        throw Failure(err::kOverflow);
    return value;
}

}  // namespace

UpdateConfig parseUpdateConfig(const QByteArray& bytes)
{
    // Only the first two lines are asked of crLines; fewer than two means Update.cfg ends early.
    const QList<QByteArray> first = crLines(bytes, 2);
    if (first.size() < 2)
        throw Failure(err::kInputPastEnd);
    return {skipped(QString::fromLocal8Bit(first[0]), 4),
            skipped(QString::fromLocal8Bit(first[1]), 5)};
}

QString localVersionText(const QString& content)
{
    QString text = skipped(content, 4);
    // Blanks, tabs and line breaks are stripped only from the end; leading ones after the four
    // skipped characters stay part of the version.
    while (!text.isEmpty() && QStringView(u" \t\r\n").contains(text.back()))
        text.chop(1);
    return text;
}

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray withoutTrailingBlanks(QByteArray text)
{
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

std::optional<QString> versionTextOfLine(const std::optional<QByteArray>& line)
{
    if (!line)
        return std::nullopt;
    const qsizetype cut = line->indexOf(';');
    // Only the part before the first ';' counts, with blanks before it trimmed: "ver=2.1 ; note"
    // gives "ver=2.1", then "2.1" once four characters are skipped.
    const QByteArray field = withoutTrailingBlanks(cut < 0 ? *line : line->first(cut));
    return skipped(QString::fromLocal8Bit(field), 4);
}

}  // namespace

void LastLine::feed(QByteArrayView piece)
{
    // start marks the first byte of the line in progress within this piece.
    qsizetype start = 0;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        if (piece[i] == '\r' || piece[i] == '\n') {
            // CR and LF each end a line, so CR LF ends one line and then an empty one, which
            // endLine drops; a line split across pieces is joined in m_current.
            m_current.append(piece.sliced(start, i - start));
            endLine();
            start = i + 1;
        }
    }
    m_current.append(piece.sliced(start));
}

void LastLine::endLine()
{
    // The exchange leaves m_current empty for the next line; a line of blanks alone leaves m_last
    // as it was.
    QByteArray line = withoutTrailingBlanks(std::exchange(m_current, QByteArray()));
    if (!line.isEmpty())
        m_last = std::move(line);
}

std::optional<QByteArray> LastLine::line() const
{
    const QByteArray current = withoutTrailingBlanks(m_current);
    // The unfinished line counts when it holds more than blanks, otherwise the last finished line
    // does.
    return current.isEmpty() ? m_last : std::optional(current);
}

std::optional<QString> remoteVersionText(const QByteArray& bytes)
{
    LastLine last;
    last.feed(bytes);
    return versionTextOfLine(last.line());
}

std::optional<QString> remoteVersionTextOf(const QString& path)
{
    LastLine last;
    // Only the line in progress and the last finished line are held, whatever the size of the
    // file.
    readFileInPieces(path, [&](QByteArrayView piece) { last.feed(piece); });
    return versionTextOfLine(last.line());
}

Version parseVersion(const QString& text)
{
    Version version;
    // Splitting keeps empty parts, so "2..1" or "2." throws Type mismatch through versionPart; an
    // empty text gives one empty part and throws too.
    for (QStringView part : QStringView(text).split(u'.'))
        version.append(versionPart(part));
    return version;
}

int compareVersions(const Version& a, const Version& b)
{
    // Missing parts count as 0: {2} against {2,0,0} gives 0, and {2,0,10} against {2,1} returns -1
    // at the second part.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const int left = i < a.size() ? a[i] : 0;
        const int right = i < b.size() ? b[i] : 0;
        if (left != right)
            return left < right ? -1 : 1;
    }
    return 0;
}

}  // namespace quarlo
