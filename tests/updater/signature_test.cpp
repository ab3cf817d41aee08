// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// Release signatures: only the whole archive, signed with the trusted key, passes.
#include "releases.h"
#include "support/fixtures.h"
#include "updater/signature.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quarlo {
namespace {

using updater::parsePublicKey;

// Sixty-four hex digits in either case, with surrounding whitespace, become the key bytes.
// Lower-case toHex of those bytes gives back the input.
TEST(PublicKey, ReadsSixtyFourHexDigitsAndNothingElse)
{
    const QString good = QStringLiteral("b2119fd3e9eff03abddedd0fcc2b34ce65f8ffbf9c95ac3eeb4e64665d46ecd6");
    EXPECT_EQ(parsePublicKey(good)->bytes.toHex(), good.toLatin1());
    EXPECT_TRUE(parsePublicKey(QStringLiteral(" ") + good.toUpper() + QStringLiteral("\n")));
    // The inputs are empty, one digit short, one digit extra, a non-hex letter, and a space in
    // place of a digit at index 31, which keeps the length at 64.
    for (const QString& bad : {QString(), good.left(63), good + u'0', good.left(63) + u'g',
                               good.left(31) + u' ' + good.mid(32)}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(parsePublicKey(bad).has_value());
    }
}

TEST(SignatureMatches, OnlyTheSignedBytesWithTheTrustedKeyPass)
{
    const test::KeyPair maker;
    const test::KeyPair stranger;
    // 100003 bytes, so the changed byte at 5000 sits well inside the data, not at an edge.
    const QByteArray archive = QByteArray(100000, 'a') + "end";
    const QByteArray good = maker.sign(archive);
    QByteArray tampered = archive;
    tampered[5000] = 'b';
    QByteArray flipped = good;
    // A one-bit change at index 10 keeps the signature 64 bytes long, so only the check itself can
    // reject it.
    flipped[10] = char(flipped[10] ^ 1);

    struct Case {
        const char* why;
        QByteArray file;
        QByteArray signature;
        bool expected;
    };
    // Only the exact signed bytes with a 64-byte signature from the maker pass. An empty file with
    // a genuine signature passes too, so empty input is not refused on its own.
    const QList<Case> cases{
        {"signed by the maker", archive, good, true},
        {"one byte of the archive changed", tampered, good, false},
        {"the archive cut short", archive.left(archive.size() - 1), good, false},
        {"the archive grown", archive + "x", good, false},
        {"signed by another key", archive, stranger.sign(archive), false},
        {"one bit of the signature changed", archive, flipped, false},
        {"signature cut short", archive, good.left(63), false},
        {"signature with a byte more", archive, good + "x", false},
        {"empty signature", archive, QByteArray(), false},
        {"an empty file, signed", QByteArray(), maker.sign(QByteArray()), true},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("quarlo-2.0.1.tar.xz"));
    const QString sig = file + QStringLiteral(".sig");
    // Both files are rewritten for each case at the same paths, so no result depends on an earlier
    // case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        test::writeFile(file, c.file);
        test::writeFile(sig, c.signature);
        EXPECT_EQ(updater::signatureMatches(file, sig, maker.publicKey), c.expected);
    }
}

TEST(SignatureMatches, MissingFilesOrKeyFail)
{
    const test::KeyPair maker;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a"));
    const QString sig = dir.filePath(QStringLiteral("a.sig"));
    test::writeFile(file, "release");
    EXPECT_FALSE(updater::signatureMatches(file, sig, maker.publicKey)) << "no signature file";
    test::writeFile(sig, maker.sign("release"));
    EXPECT_TRUE(updater::signatureMatches(file, sig, maker.publicKey));
    // A default PublicKey has no bytes and must fail even with a genuine signature.
    EXPECT_FALSE(updater::signatureMatches(file, sig, updater::PublicKey{})) << "no key";
    // The release file "b" was never written, so the check fails on a missing archive.
    EXPECT_FALSE(updater::signatureMatches(dir.filePath(QStringLiteral("b")), sig, maker.publicKey));
}

}  // namespace
}  // namespace quarlo
