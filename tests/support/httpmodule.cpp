// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// Test and benchmark programs run from folders of their own: Download finds its HTTP
// module where the build puts it, beside the game.
#include "update/download.h"

namespace {
[[maybe_unused]] const bool kModuleFolderSet = [] {
    quarlo::setHttpModuleFolder(QStringLiteral(QUARLO_HTTP_MODULE_DIR));
    return true;
}();
}  // namespace
