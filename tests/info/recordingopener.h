// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "platform/urlopener.h"

#include <QStringList>

namespace quarlo::test {

// Records the addresses instead of opening them, and answers `accept`. Installed for
// its lifetime.
class RecordingOpener final : public UrlOpener {
public:
    explicit RecordingOpener(bool accept = true)
        : m_accept(accept), m_previous(installUrlOpener(this))
    {
    }
    ~RecordingOpener() override { installUrlOpener(m_previous); }

    bool openUrl(const QString& url) override
    {
        opened.append(url);
        return m_accept;
    }

    QStringList opened;

private:
    bool m_accept;
    UrlOpener* m_previous;
};

}  // namespace quarlo::test
