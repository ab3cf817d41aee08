// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

namespace quarlo::updater {

// The public key whose signature a release must carry, as 64 hexadecimal digits.
// Each updater program is built with its own (the maker's, or a test's).
extern const char* const kTrustedKey;

}  // namespace quarlo::updater
