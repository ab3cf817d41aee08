// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "support/httpserver.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>

class QWidget;

namespace quarlo::test {

// The settings file as the program writes it, spelled out here byte by byte rather
// than built by the code under test. `level` as its text ("1001").
QByteArray writtenSettings(const char* language, const char* level, bool updateAtStart);

// The history as the main window's box shows it, as a screen reader reads it (one
// kind of line break), not the window's own copy of the text.
QString shownHistory(const QWidget& mainWindow);

// Runs `check` under each of the light and dark styles a player may have (Fusion,
// Adwaita, Adwaita-Dark) with that style's palette, then restores the one before.
void forEachTheme(const std::function<void()>& check);

// The failure number `body` throws (standard exceptions mapped as the report maps
// them), or 0 when it returns.
int failureOf(const std::function<void()>& body);

// Writes `bytes` to `path` exactly as given (no line-end translation), creating the
// folders on the way.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// `size` binary bytes, CR, LF and NUL included, in no short repeating pattern: what
// is translated, cut or shifted on the way shows.
QByteArray patternedBytes(qsizetype size);

// Makes a folder unwritable for the holder's lifetime: nothing in it can be created,
// replaced or deleted, as in a system-wide install. Read-only permissions for a normal
// user; the immutable flag for root, whom permissions do not stop. active() is false
// where neither can be had.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool active() const { return m_active; }

private:
    bool setImmutable(bool on);

    QString m_folder;
    bool m_root = false;
    bool m_active = false;
};

// A temporary program folder holding a Langues/ folder; the program folder and the
// language file point into it for the fixture's lifetime. Like the shipped folder it
// holds Update.cfg and a version file, but the published version file is at a closed
// port of 127.0.0.1: the update check at start finds nothing, quietly, and never
// leaves the machine.
class ProgramFolder {
public:
    ProgramFolder();
    ~ProgramFolder();

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // Copies a language file shipped with the program into Langues/.
    void addShippedLanguage(const QString& language);
    // Writes a language file of our own into Langues/ and makes it current.
    void useLanguage(const QString& language, const QByteArray& content);
    // Makes a language current: LanguageFile points at Langues/<language>.lng.
    void selectLanguage(const QString& language);

private:
    QTemporaryDir m_dir;
    ClosedPort m_closed;  // where Update.cfg points
};

}  // namespace quarlo::test
