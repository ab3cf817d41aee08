// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QByteArray>
#include <QString>

namespace quarlo {

// Text files come from this program (UTF-8), from the Windows program and from other
// tools (8-bit Windows-1252), and sometimes as UTF-16 with a byte-order mark.

// Bytes of an 8-bit text file: UTF-8 when they are valid UTF-8, else Windows-1252.
// `eightBit` (when given) tells which. Every byte string decodes, and encode8Bit()
// gives the same bytes back.
QString decode8Bit(const QByteArray& bytes, bool* eightBit = nullptr);

// Bytes known to be UTF-8, or Windows-1252 when `eightBit`.
QString decodeAs(QByteArrayView bytes, bool eightBit);

// `text` as UTF-8, or as Windows-1252 when `eightBit` and every character has a
// Windows-1252 byte and those bytes would not read back as UTF-8 (else as UTF-8, so
// that nothing is lost).
QByteArray encode8Bit(const QString& text, bool eightBit);

// A text file of any of the three kinds: UTF-16 when it starts with a byte-order
// mark, else as decode8Bit() (`eightBit`, when given, tells which); a byte-order mark
// is dropped.
QString decodeText(const QByteArray& bytes, bool* eightBit = nullptr);

}  // namespace quarlo
