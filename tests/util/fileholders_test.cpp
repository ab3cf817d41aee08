// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "util/fileholders.h"
#include "support/configfolder.h"
#include "support/fixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace quarlo {
namespace {

// The kernel's quick answer and the scan of every process agree on every kind of
// holder; where the kernel cannot be asked, the scan alone answers.
TEST(FileHolders, TheLeaseAndTheScanAgree)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("held.cfg"));
    test::writeFile(path, "content\r\n");
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    enum class Holder { None, ChildReads, ChildAppends, OnlyUs };
    struct Case {
        const char* name;
        QString path;
        Holder holder;
        bool held;
        bool leaseAnswers;
    } cases[] = {
        {"free", path, Holder::None, false, true},
        {"a child reads it", path, Holder::ChildReads, true, true},
        {"a child appends to it", path, Holder::ChildAppends, true, true},
        {"only we hold it", path, Holder::OnlyUs, false, false},
        {"a folder", dir.path(), Holder::None, false, true},
        {"missing", dir.filePath(QStringLiteral("missing")), Holder::None, false, false},
        {"a pipe", fifo, Holder::None, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<test::HeldByChild> child;
        QFile own(c.path);
        if (c.holder == Holder::ChildReads || c.holder == Holder::ChildAppends)
            child = std::make_unique<test::HeldByChild>(
                c.path, c.holder == Holder::ChildReads ? test::HeldByChild::Mode::Read
                                                       : test::HeldByChild::Mode::Append);
        if (c.holder == Holder::OnlyUs) {
            ASSERT_TRUE(own.open(QIODevice::ReadOnly));
        }

        const std::optional<bool> lease = heldByLease(c.path);
        EXPECT_EQ(lease.has_value(), c.leaseAnswers);
        if (lease) {
            EXPECT_EQ(*lease, heldByScan(c.path));
        }
        EXPECT_EQ(heldByScan(c.path), c.held);
        EXPECT_EQ(heldByAnotherProcess(c.path), c.held);
    }
    EXPECT_EQ(test::readFile(path), QByteArray("content\r\n")) << "the file is left untouched";
}

}  // namespace
}  // namespace quarlo
