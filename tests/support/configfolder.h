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

// Another process that keeps a file open, for reading or for appending, until the
// fixture ends. Constructed once the child holds the file.
class HeldByChild {
public:
    enum class Mode { Read, Append };
    explicit HeldByChild(const QString& path, Mode mode = Mode::Read);
    ~HeldByChild();
    HeldByChild(const HeldByChild&) = delete;
    HeldByChild& operator=(const HeldByChild&) = delete;

private:
    QProcess m_child;
};

}  // namespace quarlo::test
