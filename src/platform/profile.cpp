// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "platform/profile.h"

#include "failure/failure.h"
#include "util/fileio.h"
#include "util/textcodec.h"

#include <QStringView>

namespace quarlo::platform {
namespace {

QStringView unquoted(QStringView value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

}  // namespace

QString readProfileString(const QString& section, const QString& key,
                          const QString& defaultValue, const QString& file)
{
    if (file.isEmpty())
        return defaultValue;
    QByteArray bytes;
    try {
        bytes = readFile(file);
    } catch (const Failure&) {
        return defaultValue;  // a file that cannot be read holds no value
    }
    return findProfileValue(decodeText(bytes), section, key, defaultValue);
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
