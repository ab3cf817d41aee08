// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

namespace quarlo {

// The one installed implementation of a platform interface (boxes, links, program
// start): the program installs the real one, tests install recorders. With nothing
// installed, `fallback` serves.
template <class Interface>
class Installed {
public:
    explicit Installed(Interface& fallback) : m_fallback(fallback), m_current(&fallback) {}

    Interface& get() const { return *m_current; }

    // Installs `implementation` (not owned; nullptr restores the fallback) and gives
    // the one installed before it, or nullptr when that was the fallback.
    Interface* install(Interface* implementation)
    {
        Interface* previous = m_current == &m_fallback ? nullptr : m_current;
        m_current = implementation ? implementation : &m_fallback;
        return previous;
    }

private:
    Interface& m_fallback;
    Interface* m_current;
};

}  // namespace quarlo
