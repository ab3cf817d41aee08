// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "platform/profile.h"

#include "failure/failure.h"
#include "util/fileio.h"
#include "util/textcodec.h"

#include <QStringView>

#include <ctime>

namespace quarlo::platform {
namespace {

QStringView unquoted(QStringView value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// The text of the file read last, kept while the file stays the same on disk: every
// caption and message of a window comes from the same language file.
struct CachedFile {
    QString path;
    FileStamp stamp;
    QString text;
    bool racy = false;  // read too soon after a change to trust the stamp
};

// File times advance in ticks of a few milliseconds: a file changed again within the
// tick it was read in would keep its stamp.
bool changedJustNow(const FileStamp& stamp)
{
    constexpr qint64 kTick = 100 * 1000 * 1000;
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec - stamp.modified < kTick;
}

const QString* cachedText(const QString& file)
{
    static CachedFile cache;
    const std::optional<FileStamp> stamp = fileStamp(file);
    if (!stamp)
        return nullptr;
    if (cache.path == file && cache.stamp == *stamp && !cache.racy)
        return &cache.text;
    try {
        cache = {file, *stamp, decodeText(readFile(file)), changedJustNow(*stamp)};
    } catch (const Failure&) {
        cache = {};
        return nullptr;  // a file that cannot be read holds no value
    }
    return &cache.text;
}

}  // namespace

QString readProfileString(const QString& section, const QString& key,
                          const QString& defaultValue, const QString& file)
{
    if (file.isEmpty())
        return defaultValue;
    const QString* text = cachedText(file);
    return text ? findProfileValue(*text, section, key, defaultValue) : defaultValue;
}

QString findProfileValue(const QString& text, const QString& section, const QString& key,
                         const QString& defaultValue)
{
    bool seenSection = false;
    bool inSection = false;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QStringView line = QStringView(text).mid(pos, end - pos).trimmed();
        pos = end + 1;

        if (line.startsWith(u'[')) {
            if (inSection)
                break;  // only the first matching section counts
            const qsizetype close = line.indexOf(u']');
            const QStringView name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            inSection = !seenSection && name.compare(section, Qt::CaseInsensitive) == 0;
            seenSection = seenSection || inSection;
            continue;
        }
        if (!inSection || line.startsWith(u';'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0 || line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        return unquoted(line.mid(eq + 1).trimmed()).left(kProfileValueMax).toString();
    }
    return defaultValue;
}

}  // namespace quarlo::platform
