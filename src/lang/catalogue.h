// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>

#include <array>

namespace quarlo {

struct CatalogueKey {
    const char* section;
    const char* key;
};

// Every key a language file must hold: 44 in the main section, 2 for the language
// chooser, 2 for the rules window and 1 for the about window.
inline constexpr std::array<CatalogueKey, 49> kCatalogue{{
    // Main window captions, in the order the window takes them.
    {"Vexa - Quarlo - Main", "Fichier"}, {"Vexa - Quarlo - Main", "Options"},
    {"Vexa - Quarlo - Main", "Aide"}, {"Vexa - Quarlo - Main", "Ouvrir"},
    {"Vexa - Quarlo - Main", "Save"}, {"Vexa - Quarlo - Main", "Quitter"},
    {"Vexa - Quarlo - Main", "Langues"}, {"Vexa - Quarlo - Main", "Niveau"},
    {"Vexa - Quarlo - Main", "Don"}, {"Vexa - Quarlo - Main", "10"},
    {"Vexa - Quarlo - Main", "100"}, {"Vexa - Quarlo - Main", "1000"},
    {"Vexa - Quarlo - Main", "10000"}, {"Vexa - Quarlo - Main", "100000"},
    {"Vexa - Quarlo - Main", "Update"}, {"Vexa - Quarlo - Main", "Regles"},
    {"Vexa - Quarlo - Main", "About"}, {"Vexa - Quarlo - Main", "Essayer"},
    {"Vexa - Quarlo - Main", "Tester"}, {"Vexa - Quarlo - Main", "Lancer"},
    {"Vexa - Quarlo - Main", "NewGame"}, {"Vexa - Quarlo - Main", "UpdateAtStart"},
    // Messages, history lines, dialog titles, update boxes and the error report.
    {"Vexa - Quarlo - Main", "Msg1"}, {"Vexa - Quarlo - Main", "Msg2"},
    {"Vexa - Quarlo - Main", "MsgErreur"}, {"Vexa - Quarlo - Main", "TpGd"},
    {"Vexa - Quarlo - Main", "TpPt"}, {"Vexa - Quarlo - Main", "Msg3"},
    {"Vexa - Quarlo - Main", "Bravo"}, {"Vexa - Quarlo - Main", "Gagne"},
    {"Vexa - Quarlo - Main", "Coups"}, {"Vexa - Quarlo - Main", "NewGame2"},
    {"Vexa - Quarlo - Main", "TitreOpen"}, {"Vexa - Quarlo - Main", "TitreSave"},
    {"Vexa - Quarlo - Main", "OptUpd"}, {"Vexa - Quarlo - Main", "OptionsTitre"},
    {"Vexa - Quarlo - Main", "UpdateMess1"}, {"Vexa - Quarlo - Main", "UpdateMess2"},
    {"Vexa - Quarlo - Main", "UpdateTitre"}, {"Vexa - Quarlo - Main", "Bug1"},
    {"Vexa - Quarlo - Main", "Bug2"}, {"Vexa - Quarlo - Main", "Bug3"},
    {"Vexa - Quarlo - Main", "Bug4"}, {"Vexa - Quarlo - Main", "Bug5"},
    {"Vexa - Quarlo - Langue", "Langue"}, {"Vexa - Quarlo - Langue", "SelLangue"},
    {"Vexa - Quarlo - Regles", "Titre"}, {"Vexa - Quarlo - Regles", "Texte"},
    {"Vexa - Quarlo - About", "Titre"},
}};

}  // namespace quarlo
