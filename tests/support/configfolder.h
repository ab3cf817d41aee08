// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace quarlo::test {

// Sets (or, with nothing, unsets) an environment variable for the guard's lifetime,
// then gives it its former value back.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const std::optional<QByteArray>& value);
    ~EnvironmentVariable();
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    const char* m_name;
    QByteArray m_previous;
    bool m_wasSet;
};

// A temporary configuration folder: XDG_CONFIG_HOME points at it for the fixture's
// lifetime, then gets its former value back.
class ConfigFolder {
public:
    ConfigFolder();
    ~ConfigFolder();

    QString path() const { return m_dir.path(); }
    // Where the settings file lies in it.
    QString settingsFile() const;

private:
    QTemporaryDir m_dir;
    EnvironmentVariable m_variable;
};

// While alive, this thread's file accesses are checked as those of an ordinary
// user even when the tests run as root, so that read-only folders stay read-only.
class OrdinaryUserFiles {
public:
    OrdinaryUserFiles();
    ~OrdinaryUserFiles();
    OrdinaryUserFiles(const OrdinaryUserFiles&) = delete;
    OrdinaryUserFiles& operator=(const OrdinaryUserFiles&) = delete;

private:
    int m_previous = -1;
    int m_previousGroup = -1;
};

// Makes this process, for good, one of the ordinary user of OrdinaryUserFiles when it
// runs as root (groups and all rights dropped); one that is not root already is one.
// False when the change fails. Safe between fork and exec.
bool becomeOrdinaryUser();

// Another process that keeps a file open, for reading or for appending, until the
// fixture ends; run by the ordinary user of becomeOrdinaryUser() when asked. Constructed
// once the child holds the file.
class HeldByChild {
public:
    enum class Mode { Read, Append };
    enum class User { Ours, Ordinary };
    explicit HeldByChild(const QString& path, Mode mode = Mode::Read, User user = User::Ours);
    ~HeldByChild();
    HeldByChild(const HeldByChild&) = delete;
    HeldByChild& operator=(const HeldByChild&) = delete;

private:
    QProcess m_child;
};

}  // namespace quarlo::test
