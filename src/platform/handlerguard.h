// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "failure/trap.h"

#include <QObject>
#include <QSet>

#include <utility>

namespace quarlo {

// A handler may wait: an error report being sent, or a message box, runs a local event
// loop, and meanwhile the player may click the same thing again, close the window or
// quit. One HandlerGuard per window keeps its handlers safe from that:
// - a handler is not entered again while it is under way: the second click does nothing;
// - a window closed while one of its handlers is under way is deleted only once the
//   last of them has returned, so that no handler resumes in a deleted window;
// - closed() tells a handler that resumes whether its window was closed meanwhile, so
//   that it opens nothing more.
class HandlerGuard {
public:
    explicit HandlerGuard(QObject& window) : m_window(window) {}
    HandlerGuard(const HandlerGuard&) = delete;
    HandlerGuard& operator=(const HandlerGuard&) = delete;

    // As quarlo::trap(procedure, body), unless that procedure is under way already.
    template <class Body>
    void trap(short procedure, Body&& body)
    {
        if (m_running.contains(procedure))
            return;
        const Running running(*this, procedure);
        quarlo::trap(procedure, std::forward<Body>(body));
    }

    bool busy() const { return !m_running.isEmpty(); }

    // Call when the window closes.
    void closing() { m_closed = true; }
    // Call when a window that is deleted on closing closes. True when it must not be
    // deleted now: it is then, with deleteLater(), once the last handler under way has
    // returned.
    bool holdDeletion()
    {
        closing();
        m_deleteWhenDone = busy();
        return m_deleteWhenDone;
    }
    bool closed() const { return m_closed; }
    // Call when the window opens (again).
    void opened() { m_closed = false; }

private:
    class Running {
    public:
        Running(HandlerGuard& guard, short procedure) : m_guard(guard), m_procedure(procedure)
        {
            m_guard.m_running.insert(procedure);
        }
        ~Running()
        {
            m_guard.m_running.remove(m_procedure);
            if (m_guard.m_deleteWhenDone && !m_guard.busy()) {
                m_guard.m_deleteWhenDone = false;
                m_guard.m_window.deleteLater();
            }
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        HandlerGuard& m_guard;
        short m_procedure;
    };

    QObject& m_window;
    QSet<short> m_running;
    bool m_deleteWhenDone = false;
    bool m_closed = false;
};

}  // namespace quarlo
