// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// quarlo-sign: makes the maker's key pair and signs release archives.
//   quarlo-sign keygen SECRET-FILE PUBLIC-FILE
//   quarlo-sign sign SECRET-FILE FILE SIGNATURE-FILE
//   quarlo-sign verify PUBLIC-FILE FILE SIGNATURE-FILE
// A secret-key file holds the 64-byte Ed25519 secret key in hexadecimal on one line;
// a public-key file, the 32-byte public key likewise (what the updater is built with).
#include "updater/signature.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


namespace {

int fail(const char* what, const QString& path = {})
{
    std::fprintf(stderr, "quarlo-sign: %s%s%s\n", what, path.isEmpty() ? "" : ": ",
                 qPrintable(path));
    return 1;
}

// Creates the file with its final mode from the start, so that no other user can
// open a secret key in the instant before it would be tightened, and never over an
// existing file or through a link.
bool writeNew(const QString& path, const QByteArray& bytes, mode_t mode)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    // The umask may have taken bits away; a public key is for everyone to read.
    bool written = ::fchmod(fd, mode) == 0;
    for (qsizetype done = 0; written && done < bytes.size();) {
        const ssize_t count = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (count < 0 && errno == EINTR)
            continue;
        written = count > 0;
        done += written ? count : 0;
    }
    written = ::fsync(fd) == 0 && written;
    return ::close(fd) == 0 && written;
}

QByteArray readHex(const QString& path, qsizetype bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray hex = file.read(4 * bytes).trimmed();
    const QByteArray raw = QByteArray::fromHex(hex);
    return hex.size() == 2 * bytes && raw.size() == bytes ? raw : QByteArray();
}

int keygen(const QString& secretPath, const QString& publicPath)
{
    // A key pair is made once: an existing one is never replaced, not even half.
    for (const QString& path : {secretPath, publicPath}) {
        struct stat existing {};
        if (::lstat(QFile::encodeName(path).constData(), &existing) == 0)
            return fail("will not replace an existing file", path);
    }
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    const QByteArray secret = QByteArray(reinterpret_cast<char*>(sk), sizeof sk).toHex() + '\n';
    sodium_memzero(sk, sizeof sk);
    if (!writeNew(secretPath, secret, 0600))
        return fail("cannot write a new secret-key file", secretPath);
    const QByteArray pub = QByteArray(reinterpret_cast<char*>(pk), sizeof pk).toHex() + '\n';
    if (!writeNew(publicPath, pub, 0644))
        return fail("cannot write a new public-key file", publicPath);
    return 0;
}

int sign(const QString& secretPath, const QString& path, const QString& signaturePath)
{
    const QByteArray secret = readHex(secretPath, crypto_sign_SECRETKEYBYTES);
    if (secret.isEmpty())
        return fail("not a secret-key file", secretPath);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail("cannot read", path);
    const qint64 size = file.size();
    static const uchar empty = 0;
    const uchar* bytes = size == 0 ? &empty : file.map(0, size);
    if (!bytes)
        return fail("cannot read", path);
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, bytes, static_cast<unsigned long long>(size),
                         reinterpret_cast<const unsigned char*>(secret.constData()));
    QFile out(signaturePath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(reinterpret_cast<char*>(sig), sizeof sig) != qint64(sizeof sig))
        return fail("cannot write", signaturePath);
    return 0;
}

int verify(const QString& publicPath, const QString& path, const QString& signaturePath)
{
    QFile file(publicPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail("cannot read", publicPath);
    const auto key = quarlo::updater::parsePublicKey(QString::fromLatin1(file.read(200)));
    if (!key)
        return fail("not a public-key file", publicPath);
    if (!quarlo::updater::signatureMatches(path, signaturePath, *key))
        return fail("the signature does not match", path);
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (sodium_init() < 0)
        return fail("libsodium cannot start");
    auto arg = [&](int i) { return QFile::decodeName(argv[i]); };
    if (argc == 4 && std::strcmp(argv[1], "keygen") == 0)
        return keygen(arg(2), arg(3));
    if (argc == 5 && std::strcmp(argv[1], "sign") == 0)
        return sign(arg(2), arg(3), arg(4));
    if (argc == 5 && std::strcmp(argv[1], "verify") == 0)
        return verify(arg(2), arg(3), arg(4));
    std::fprintf(stderr,
                 "usage: quarlo-sign keygen SECRET-FILE PUBLIC-FILE\n"
                 "       quarlo-sign sign SECRET-FILE FILE SIGNATURE-FILE\n"
                 "       quarlo-sign verify PUBLIC-FILE FILE SIGNATURE-FILE\n");
    return 2;
}
