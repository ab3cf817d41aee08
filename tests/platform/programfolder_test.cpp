// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "platform/programfolder.h"
#include "support/configfolder.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quarlo {
namespace {

// filesFolder gives the program folder while it can be written; once it is read-only it falls back
// to $XDG_CACHE_HOME/quarlo, or to $HOME/.cache/quarlo when that variable is relative, and creates
// the folder either way.
TEST(FilesFolder, TheProgramFolderWhenWritableElseTheUsersCache)
{
    QTemporaryDir program;
    QTemporaryDir home;
    // HOME points at a temporary folder, so the fallback never touches the real user's cache.
    const test::EnvironmentVariable homeVariable("HOME", QFile::encodeName(home.path()));
    EXPECT_EQ(filesFolder(program.path()), program.path());

    const test::ReadOnlyFolder locked(program.path());
    if (!locked.active())
        GTEST_SKIP() << "cannot make a folder read-only here";
    {
        const test::EnvironmentVariable cache("XDG_CACHE_HOME",
                                              QFile::encodeName(home.filePath(QStringLiteral("cache"))));
        EXPECT_EQ(filesFolder(program.path()), home.filePath(QStringLiteral("cache/quarlo")));
        EXPECT_TRUE(QDir(home.filePath(QStringLiteral("cache/quarlo"))).exists());
    }
    // A relative XDG_CACHE_HOME is ignored, as the XDG base directory rules require, so the
    // HOME-based default is used.
    const test::EnvironmentVariable relative("XDG_CACHE_HOME", QByteArray("relative/cache"));
    EXPECT_EQ(filesFolder(program.path()), home.filePath(QStringLiteral(".cache/quarlo")));
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral(".cache/quarlo"))).exists());
}

// A package's program folder belongs to the package manager: root may write there,
// but a file left there would outlive the package's removal.
TEST(FilesFolder, NeverAWritableProgramFolderThatIsNotTheProgramsOwn)
{
    QTemporaryDir program;
    QTemporaryDir home;
    const test::EnvironmentVariable homeVariable("HOME", QFile::encodeName(home.path()));
    const test::EnvironmentVariable cache("XDG_CACHE_HOME",
                                          QFile::encodeName(home.filePath(QStringLiteral("cache"))));
    // With false as second argument the cache is chosen although the program folder is writable,
    // and the last check shows nothing was created in it.
    EXPECT_EQ(filesFolder(program.path(), false), home.filePath(QStringLiteral("cache/quarlo")));
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral("cache/quarlo"))).exists());
    EXPECT_TRUE(QDir(program.path()).isEmpty());
}

}  // namespace
}  // namespace quarlo
