// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "updater/signature.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace quarlo::test {

// One entry of a tar archive made for a test.
struct TarEntry {
    enum class Type { File, Folder, Symlink, Hardlink, Fifo };
    QByteArray name;
    Type type = Type::File;
    QByteArray content;  // a file's bytes, or a link's target
    int mode = 0644;
    qint64 declaredSize = -1;  // a file's size in its header; -1: the content's

    static TarEntry file(QByteArray name, QByteArray content, int mode = 0644)
    {
        return {std::move(name), Type::File, std::move(content), mode};
    }
    static TarEntry folder(QByteArray name) { return {std::move(name), Type::Folder, {}, 0755}; }
    static TarEntry symlink(QByteArray name, QByteArray target)
    {
        return {std::move(name), Type::Symlink, std::move(target), 0777};
    }
    static TarEntry hardlink(QByteArray name, QByteArray target)
    {
        return {std::move(name), Type::Hardlink, std::move(target), 0644};
    }
};

// Writes a tar archive, xz-compressed when `xz`.
void writeTar(const QString& path, const QList<TarEntry>& entries, bool xz = true);

// The entries of a small program folder of `version`: the game (an executable
// script), Update.cfg naming `versionUrl`, version.txt and a language file.
QList<TarEntry> programEntries(const QString& version, const QString& versionUrl);

// A throwaway Ed25519 key pair.
struct KeyPair {
    KeyPair();
    updater::PublicKey publicKey;
    QByteArray secretKey;
    // The detached signature of `bytes`.
    QByteArray sign(const QByteArray& bytes) const;
};

}  // namespace quarlo::test
