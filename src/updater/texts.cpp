// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "updater/texts.h"

#include "lang/langtext.h"
#include "persist/settings.h"
#include "platform/profile.h"
#include "util/files.h"

#include <QHash>

namespace quarlo::updater {
namespace {

using Kind = UpdateFailure::Kind;

// Built once on first call and kept for the program's life; the English text of every key, used
// wherever the language file gives nothing. Its keys are also the full list that keys() reports.
const QHash<QString, QString>& english()
{
    static const QHash<QString, QString> texts{
        {QStringLiteral("Titre"), QStringLiteral("Quarlo update")},
        {QStringLiteral("Annuler"), QStringLiteral("Cancel")},
        {QStringLiteral("Fermer"), QStringLiteral("Close")},
        {QStringLiteral("Recherche"), QStringLiteral("Looking for the new version...")},
        {QStringLiteral("Telechargement"), QStringLiteral("Downloading version %1...")},
        {QStringLiteral("Verification"), QStringLiteral("Checking that version %1 comes from Vexa...")},
        {QStringLiteral("Decompression"), QStringLiteral("Unpacking version %1...")},
        {QStringLiteral("Installation"), QStringLiteral("Installing version %1...")},
        {QStringLiteral("Demarrage"), QStringLiteral("Starting Quarlo %1...")},
        {QStringLiteral("Inchange"), QStringLiteral("The installed version of Quarlo has not been changed.")},
        {QStringLiteral("ErrOccupe"), QStringLiteral("Another update of Quarlo is already running.")},
        {QStringLiteral("ErrRestes"), QStringLiteral("An earlier update left the folder %1, which cannot be removed. Remove it yourself (look inside first: it may hold files of yours), then try again.")},
        {QStringLiteral("ErrSansCle"), QStringLiteral("This copy of Quarlo was built without Vexa's release key: it cannot tell a real update from a forged one, so it does not update itself. Get the new version where you got this one.")},
        {QStringLiteral("ErrEchange"), QStringLiteral("The game's folder lies on a file system that cannot replace a folder in one step (%1): an update cut short there could leave no game at all. Move Quarlo to another disk, your home folder for example, to update it.")},
        {QStringLiteral("ErrConfig"), QStringLiteral("The update settings cannot be read (%1).")},
        {QStringLiteral("ErrReseau"), QStringLiteral("The download failed: the server cannot be reached or stopped sending.")},
        {QStringLiteral("ErrServeur"), QStringLiteral("The server did not give %2: it answered with error %1.")},
        {QStringLiteral("ErrPasPlusRecent"), QStringLiteral("The published version %1 is not newer than the installed version %2.")},
        {QStringLiteral("ErrSignature"), QStringLiteral("The downloaded update is not signed by Vexa: it may have been altered.")},
        {QStringLiteral("ErrDangereux"), QStringLiteral("The downloaded update holds a file that would land outside the game's folder: %1")},
        {QStringLiteral("ErrTropGros"), QStringLiteral("The downloaded update is larger than allowed.")},
        {QStringLiteral("ErrAbime"), QStringLiteral("The downloaded update is damaged and cannot be unpacked.")},
        {QStringLiteral("ErrInjouable"), QStringLiteral("The downloaded update does not hold a working game (%1).")},
        {QStringLiteral("ErrNeDemarrePas"), QStringLiteral("Version %1 of Quarlo does not start on this computer, so it was not installed: version %2 is kept, and it starts again.")},
        {QStringLiteral("ErrDisque"), QStringLiteral("The update could not be written on this computer: %1")},
        {QStringLiteral("ErrAnnule"), QStringLiteral("The update was cancelled.")},
        {QStringLiteral("ErrDemarrage"), QStringLiteral("Version %1 is installed, but it could not be started. Please start Quarlo again.")},
    };
    // Returned by reference, so callers read the one shared table without copying it.
    return texts;
}

}  // namespace

UpdaterTexts::UpdaterTexts(QString languageFile) : m_languageFile(std::move(languageFile)) {}

QStringList UpdaterTexts::keys()
{
    QStringList all = english().keys();
    // QHash yields its keys in no fixed order, so they are sorted to give callers the same list
    // every time.
    all.sort();
    return all;
}

QString UpdaterTexts::playersLanguageFile(const QString& programFolder)
{
    // When no settings file path comes back, the settings are not read at all and the default
    // language is used.
    const QString settings = settingsFilePath(SpecialFolder(kConfigFolder));
    // A settings file that exists but names no language also gives kDefaultLanguage, the default
    // passed to the reader.
    const QString language = settings.isEmpty()
        ? kDefaultLanguage
        : platform::readProfileString(kSettingsSection, QStringLiteral("Langue"),
                                      kDefaultLanguage, settings);
    // The file is looked up under the program's folder, so this needs the folder the game was
    // installed in.
    return languageFilePath(programFolder, language);
}

QString UpdaterTexts::text(const char* key, const QString& arg1, const QString& arg2) const
{
    const QString name = QString::fromLatin1(key);
    // With no language file the profile is never read, and every text comes from the English
    // table.
    QString found = m_languageFile.isEmpty()
        ? QString()
        : platform::readProfileString(kUpdaterSection, name, QString(), m_languageFile);
    // An empty value falls back to English just as a missing key does, so a translation left blank
    // still shows English. A key absent from the English table as well gives an empty string.
    if (found.isEmpty())
        found = english().value(name);
    // A label breaks lines at LF; the files write CR LF.
    return fillArguments(expandLineBreaks(found).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                      arg1, arg2);
}

// Maps each failure kind to its key and passes the failure's details as %1 and %2. For example,
// Server with detail "404" and detail2 "the version file" gives "The server did not give the
// version file: it answered with error 404.", followed by a blank line and the Inchange text.
QString UpdaterTexts::failure(const UpdateFailure& failure) const
{
    const QString& d = failure.detail();
    QString message;
    // True for every kind except Start: only then has the new version already replaced the old
    // one, so the "not changed" line would be untrue.
    bool unchanged = true;
    switch (failure.kind()) {
    case Kind::Busy: message = text("ErrOccupe"); break;
    case Kind::Stale: message = text("ErrRestes", d); break;
    case Kind::NoKey: message = text("ErrSansCle"); break;
    case Kind::NoExchange: message = text("ErrEchange", d); break;
    case Kind::Config: message = text("ErrConfig", d); break;
    case Kind::Network: message = text("ErrReseau"); break;
    case Kind::Server: message = text("ErrServeur", d, failure.detail2()); break;
    case Kind::NotNewer: message = text("ErrPasPlusRecent", d, failure.detail2()); break;
    case Kind::Signature: message = text("ErrSignature"); break;
    case Kind::Unsafe: message = text("ErrDangereux", d); break;
    case Kind::TooBig: message = text("ErrTropGros"); break;
    case Kind::Damaged: message = text("ErrAbime"); break;
    case Kind::NotRunnable: message = text("ErrInjouable", d); break;
    case Kind::NoStart: message = text("ErrNeDemarrePas", d, failure.detail2()); break;
    case Kind::Disk: message = text("ErrDisque", d); break;
    case Kind::Cancelled: message = text("ErrAnnule"); break;
    case Kind::Start:
        message = text("ErrDemarrage", d);
        unchanged = false;
        break;
    }
    // The two line feeds leave an empty line between the reason and the Inchange text.
    return unchanged ? message + QStringLiteral("\n\n") + text("Inchange") : message;
}

}  // namespace quarlo::updater
