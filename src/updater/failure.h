// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>

#include <stdexcept>

namespace quarlo::updater {

// Why an update stopped. Each kind has its own message for the player; `detail`
// fills its %1 (a file name, a version, the system's words).
class UpdateFailure : public std::runtime_error {
public:
    enum class Kind {
        Busy,         // another updater runs beside this program
        Stale,        // an earlier update left a work folder that cannot be removed
        NoKey,        // this updater was built without the maker's key
        NoExchange,   // the file system cannot exchange two folders at once
        Config,       // Update.cfg or the installed version cannot be read
        Network,      // a download failed or was cut
        Server,       // the server answered a file with an error status
        NotNewer,     // the published version is not above the installed one
        Signature,    // the archive is not signed by the maker's key
        Unsafe,       // an entry would land outside the new folder
        TooBig,       // the archive or its content passes the size limits
        Damaged,      // the archive cannot be read
        NotRunnable,  // the new folder does not hold the expected game
        NoStart,      // the new game does not start; the old one is started again
        Disk,         // writing or renaming on this machine failed
        Cancelled,    // the player pressed Cancel
        Start,        // the new version is in place but did not start
    };

    UpdateFailure(Kind kind, QString detail = {}, QString detail2 = {})
        : std::runtime_error("update failed"), m_kind(kind), m_detail(std::move(detail)),
          m_detail2(std::move(detail2))
    {
    }

    Kind kind() const { return m_kind; }
    const QString& detail() const { return m_detail; }
    const QString& detail2() const { return m_detail2; }

private:
    Kind m_kind;
    QString m_detail;
    QString m_detail2;
};

}  // namespace quarlo::updater
