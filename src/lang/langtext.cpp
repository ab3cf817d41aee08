// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "lang/langtext.h"

#include "lang/readini.h"

namespace quarlo {

QString LanguageFile;

QString languageFilePath(const QString& programFolder, const QString& language)
{
    // A name with a separator could reach a file outside Langues/: it is no language.
    if (language.contains(u'/'))
        return {};
    return programFolder + QStringLiteral("/Langues/") + language + QStringLiteral(".lng");
}

QString expandLineBreaks(QString text)
{
    return text.replace(QStringLiteral("%CRLF%"), QStringLiteral("\r\n"), Qt::CaseSensitive);
}

QString fillArguments(const QString& text, const QString& arg1, const QString& arg2)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() && (text[i + 1] == u'1' || text[i + 1] == u'2')) {
            out += text[i + 1] == u'1' ? arg1 : arg2;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

QString LangText(const QString& section, const QString& key)
{
    return expandLineBreaks(ReadIni(LanguageFile, section, key));
}

}  // namespace quarlo
