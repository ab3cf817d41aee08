// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace quarlo {

// The files of the update check, read from their bytes. Text is in the locale's
// encoding. Where a file is read line by line, a line ends at a CR, a LF right after
// that CR belongs to the line end, and a LF anywhere else is an ordinary character;
// the end of the file ends the last line.

// What Update.cfg says. Only its first two lines count.
struct UpdateConfig {
    QString versionUrl;       // line 1 after its first 4 characters
    QString localVersionFile; // line 2 after its first 5 characters, relative to the program's folder
};

// Fewer than two lines: Failure(Input past end of file). Line 1 shorter than 4
// characters or line 2 shorter than 5: Failure(Invalid procedure call). The skipped
// characters are never looked at.
UpdateConfig parseUpdateConfig(const QByteArray& bytes);

// The version text of the local version file's whole content: everything after its
// first 4 characters, less any blanks and line breaks at the end (editors like to add
// a final line break). Fewer than 4 characters: Failure(Invalid procedure call).
QString localVersionText(const QString& content);

// The last line of the published version file, fed piece by piece so that nothing but
// that line is ever kept. That file is often written on other systems or by hand, so
// it is read more tolerantly than the program's own files: CR LF, LF and CR alike end
// a line, a line of blanks alone (an empty line at the end) does not count, and blanks
// at the end of a line are dropped.
class LastLine {
public:
    void feed(QByteArrayView piece);
    // Nothing when no line counts.
    std::optional<QByteArray> line() const;

private:
    void endLine();

    QByteArray m_current;
    std::optional<QByteArray> m_last;
};

// The version text of the downloaded version file: its last line (see LastLine), cut
// at the first ";", after its first 4 characters, less blanks at its end. Nothing when
// the file holds no line. A first field shorter than 4 characters:
// Failure(Invalid procedure call).
std::optional<QString> remoteVersionText(const QByteArray& bytes);
// The same, of the file at `path`, read piece by piece through the file layer.
std::optional<QString> remoteVersionTextOf(const QString& path);

// A version: its dotted parts, left to right.
using Version = QList<int>;

// Reads "2.0.10" as {2, 0, 10}. Each part is a whole number from 0 to 32767 written
// with the digits 0-9 alone (no sign, no blank). An empty text or part, or any other
// character: Failure(Type mismatch); a part above 32767: Failure(Overflow).
Version parseVersion(const QString& text);

// Compares part by part from the left, a missing part counting as 0, so that 2.0.10
// is above 2.0.9 and 2.1, and 2 equals 2.0.0. Negative, 0 or positive as a < b,
// a == b, a > b.
int compareVersions(const Version& a, const Version& b);

}  // namespace quarlo
