// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define QUARLO_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARLO_LEAK_CHECK 1
#endif
#endif
#ifdef QUARLO_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace quarlo::platform {

// In a sanitizer build: looks for leaks now, once the application is gone, and not
// again at exit. At exit the libraries' own threads end beside the check: Qt's proxy
// lookup thread may not yet have let go of its data, which then showed as a leak now
// and then. Does nothing in other builds.
inline void checkLeaksNow()
{
#ifdef QUARLO_LEAK_CHECK
    __lsan_do_leak_check();
#endif
}

}  // namespace quarlo::platform
