# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
# cmake -DKEY_FILE=public.hex -DTEMPLATE=trustedkey.cpp.in -DOUTPUT=out.cpp -P writekey.cmake
# Writes the trusted-key source for a key made at build time (the tests' throwaway key).
file(READ ${KEY_FILE} QUARLO_TRUSTED_KEY)
string(STRIP "${QUARLO_TRUSTED_KEY}" QUARLO_TRUSTED_KEY)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
