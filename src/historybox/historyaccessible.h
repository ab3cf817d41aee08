// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

namespace quarlo {

// Makes screen readers see every history box as a read-only, multi-line text with its
// whole text, caret, selection and font. Once per process is enough; more is harmless.
void installHistoryAccessible();

}  // namespace quarlo
