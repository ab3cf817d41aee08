// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include "platform/programfolder.h"
#include "util/files.h"

#include <QString>

#include <functional>

namespace quarlo {

// What the program is given from outside, gathered once in main() and passed down,
// so that nothing below reads a global or the environment behind its caller's back.
struct AppContext {
    QString programFolder;  // holds Langues/, Update.cfg and the other files
    QString commandLine;    // the arguments after the program's name, joined with spaces
    bool commandLineReadable = true;  // false when a name there is not valid UTF-8
    // The user's configuration folder, ending in a separator; looked up each time it
    // is needed, since a failure to find it is reported each time.
    std::function<QString()> configFolder;
    // Where the program writes files for itself (ver.tmp, erreur.txt): the program
    // folder when it can be written and `besideProgram` allows it, else the user's
    // cache folder.
    QString filesFolder;

    // The context of this running program.
    static AppContext forThisProgram(const QString& commandLine = {}, bool besideProgram = true)
    {
        const QString folder = quarlo::programFolder();
        return {folder, commandLine, true, [] { return SpecialFolder(kConfigFolder); },
                quarlo::filesFolder(folder, besideProgram)};
    }
};

}  // namespace quarlo
