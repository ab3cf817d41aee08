// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "platform/programlauncher.h"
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

// The entries of a small program folder of `version`: the game (a script that
// answers --version), the updater, Update.cfg naming `versionUrl`, version.txt and
// a language file.
QList<TarEntry> programEntries(const QString& version, const QString& versionUrl);

// The game's stand-in: a script saying "Quarlo <version>" to --version.
QByteArray gameScript(const QByteArray& version);

// Records the programs started instead of starting them.
class RecordingLauncher final : public ProgramLauncher {
public:
    RecordingLauncher() { m_previous = installProgramLauncher(this); }
    ~RecordingLauncher() override { installProgramLauncher(m_previous); }
    bool startDetached(const QString& program) override
    {
        started << program;
        return true;
    }
    QStringList started;

private:
    ProgramLauncher* m_previous = nullptr;
};

// A throwaway Ed25519 key pair.
struct KeyPair {
    KeyPair();
    updater::PublicKey publicKey;
    QByteArray secretKey;
    // The detached signature of `bytes`.
    QByteArray sign(const QByteArray& bytes) const;
};

}  // namespace quarlo::test
