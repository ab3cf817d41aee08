// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quarlo::updater {

// An Ed25519 public key (32 bytes), as libsodium uses it.
struct PublicKey {
    QByteArray bytes;
};

// The key from its 64 hexadecimal digits (blanks around them allowed); nothing when
// the text is not such a key.
std::optional<PublicKey> parsePublicKey(const QString& hex);

// True when `signatureFile` holds exactly one 64-byte Ed25519 signature, made with
// the secret key of `key`, of the whole of `file`. A file that cannot be read is
// false. The file is mapped, not copied: release archives are large.
bool signatureMatches(const QString& file, const QString& signatureFile, const PublicKey& key);

// Makes sure libsodium is ready; false when it cannot start (no usable randomness).
bool initSodium();

}  // namespace quarlo::updater
