// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "updater/signature.h"

#include <QFile>

#include <sodium.h>

#include <cctype>

namespace quarlo::updater {

// Verifies Ed25519 detached signatures with libsodium: parsePublicKey turns hex digits into a key,
// and signatureMatches readies libsodium, reads the signature, maps the signed file and checks
// them together.
bool initSodium()
{
    return sodium_init() >= 0;
}

std::optional<PublicKey> parsePublicKey(const QString& hex)
{
    const QByteArray digits = hex.trimmed().toLatin1();
    // Two digits per byte: a 32-byte key is exactly 64 digits.
    if (digits.size() != 2 * crypto_sign_PUBLICKEYBYTES)
        return std::nullopt;
    // Each digit is checked, since fromHex passes over characters that are not hexadecimal.
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    }
    return PublicKey{QByteArray::fromHex(digits)};
}

bool signatureMatches(const QString& file, const QString& signatureFile, const PublicKey& key)
{
    if (!initSodium() || key.bytes.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    QFile signature(signatureFile);
    if (!signature.open(QIODevice::ReadOnly))
        return false;
    // One byte more than a signature is asked for, so a longer file reads 65 bytes and fails the
    // size check.
    const QByteArray sig = signature.read(crypto_sign_BYTES + 1);
    if (sig.size() != crypto_sign_BYTES)
        return false;

    QFile message(file);
    if (!message.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = message.size();
    const uchar* bytes = nullptr;
    // An empty file cannot be mapped; this byte gives a valid pointer for a message of length 0.
    static const uchar empty = 0;
    if (size == 0)
        bytes = &empty;
    else if (!(bytes = message.map(0, size)))
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.constData()),
                                       bytes, static_cast<unsigned long long>(size),
                                       reinterpret_cast<const unsigned char*>(key.bytes.constData()))
        == 0;
}

}  // namespace quarlo::updater
