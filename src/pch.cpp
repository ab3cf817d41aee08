// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// Carries the precompiled header that the libraries of one kind share; nothing else.
