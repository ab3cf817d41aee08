// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "releases.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <stdexcept>


namespace quarlo::test {

// Builds the archive with libarchive and writes the entries in list order. Each entry gets a
// header, and only files also get their bytes. It throws std::runtime_error only when the output
// file cannot be opened.
void writeTar(const QString& path, const QList<TarEntry>& entries, bool xz)
{
    archive* out = archive_write_new();
    // Restricted pax writes plain ustar headers and adds pax extensions only for entries that need
    // them, such as long names.
    archive_write_set_format_pax_restricted(out);
    // Filters have to be added before the archive is opened. Without `xz` the file is a bare tar,
    // which the fixtures unpack as the installed program.
    if (xz)
        archive_write_add_filter_xz(out);
    if (archive_write_open_filename(out, QFile::encodeName(path).constData()) != ARCHIVE_OK)
        throw std::runtime_error("cannot write the test archive");
    for (const TarEntry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.constData());
        archive_entry_set_perm(entry, e.mode);
        switch (e.type) {
        case TarEntry::Type::File:
            archive_entry_set_filetype(entry, AE_IFREG);
            // A non-negative declaredSize lets a test write a header that disagrees with the bytes
            // that follow, for example a size of 10 with 3 bytes of content. The default -1 uses
            // the real size.
            archive_entry_set_size(entry, e.declaredSize >= 0 ? e.declaredSize : e.content.size());
            break;
        case TarEntry::Type::Folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case TarEntry::Type::Symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.content.constData());
            break;
        case TarEntry::Type::Hardlink:
            // A hard link is typed as a regular file with a link target. It is not a File entry,
            // so no data follows its header.
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_hardlink(entry, e.content.constData());
            break;
        case TarEntry::Type::Fifo:
            archive_entry_set_filetype(entry, AE_IFIFO);
            break;
        }
        archive_write_header(out, entry);
        // Folders, links and fifos get a header only. An empty file skips archive_write_data,
        // because its header size is already 0.
        if (e.type == TarEntry::Type::File && !e.content.isEmpty())
            archive_write_data(out, e.content.constData(), size_t(e.content.size()));
        archive_entry_free(entry);
    }
    // Closing finishes the tar end blocks and the xz stream. Only then is the file on disk
    // complete for readFile.
    archive_write_close(out);
    archive_write_free(out);
}

QByteArray gameScript(const QByteArray& version)
{
    // For version "2.0.2" the script prints "Quarlo 2.0.2" to `--version`. It exits with 0 for any
    // argument, so the game "starts" in every test that uses it.
    return "#!/bin/sh\n[ \"$1\" = --version ] && echo 'Quarlo " + version + "'\nexit 0\n";
}

QList<TarEntry> programEntries(const QString& version, const QString& versionUrl)
{
    // Paths keep the "./" prefix, and the Langues folder comes before its file. Update.cfg and
    // version.txt use CRLF lines, so version "2.0.1" gives version.txt "ver=2.0.1\r\n", the exact
    // bytes the tests compare.
    return {
        TarEntry::file("./quarlo", gameScript(version.toUtf8()), 0755),
        TarEntry::file("./Update.exe", "#!/bin/sh\nexit 0\n", 0755),
        TarEntry::file("./Update.cfg",
                       "url=" + versionUrl.toUtf8() + "\r\nfile=version.txt\r\n"),
        TarEntry::file("./version.txt", "ver=" + version.toUtf8() + "\r\n"),
        TarEntry::folder("./Langues"),
        TarEntry::file("./Langues/English.lng", "[Vexa - Quarlo - Main]\r\n"),
    };
}

KeyPair::KeyPair()
{
    // libsodium must be initialised before any key is made; a negative result means it could not
    // be. Each KeyPair draws a fresh random pair, so two instances never share a key.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    // The public key is the 32 raw Ed25519 bytes, and the secret key keeps all 64 bytes that
    // crypto_sign_detached needs.
    publicKey.bytes = QByteArray(reinterpret_cast<char*>(pk), sizeof pk);
    secretKey = QByteArray(reinterpret_cast<char*>(sk), sizeof sk);
}

QByteArray KeyPair::sign(const QByteArray& bytes) const
{
    unsigned char sig[crypto_sign_BYTES];
    // The signature length is fixed at crypto_sign_BYTES (64), so no length output is requested.
    // The result is the raw bytes, the same form served as the ".sig" file.
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(bytes.constData()),
                         static_cast<unsigned long long>(bytes.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return QByteArray(reinterpret_cast<char*>(sig), sizeof sig);
}

}  // namespace quarlo::test
