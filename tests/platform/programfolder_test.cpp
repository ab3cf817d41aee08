// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "platform/programfolder.h"
#include "support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quarlo {
namespace {

// Restores an environment variable when the test ends.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const QString& value)
        : m_name(name), m_was(qEnvironmentVariableIsSet(name)), m_value(qgetenv(name))
    {
        qputenv(name, value.toLocal8Bit());
    }
    ~EnvironmentVariable()
    {
        if (m_was)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_was;
    QByteArray m_value;
};

TEST(FilesFolder, TheProgramFolderWhenWritableElseTheUsersCache)
{
    QTemporaryDir program;
    QTemporaryDir home;
    const EnvironmentVariable homeVariable("HOME", home.path());
    EXPECT_EQ(filesFolder(program.path()), program.path());

    const test::ReadOnlyFolder locked(program.path());
    if (!locked.active())
        GTEST_SKIP() << "cannot make a folder read-only here";
    {
        const EnvironmentVariable cache("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")));
        EXPECT_EQ(filesFolder(program.path()), home.filePath(QStringLiteral("cache/quarlo")));
        EXPECT_TRUE(QDir(home.filePath(QStringLiteral("cache/quarlo"))).exists());
    }
    const EnvironmentVariable relative("XDG_CACHE_HOME", QStringLiteral("relative/cache"));
    EXPECT_EQ(filesFolder(program.path()), home.filePath(QStringLiteral(".cache/quarlo")));
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral(".cache/quarlo"))).exists());
}

}  // namespace
}  // namespace quarlo
