// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <array>

namespace quarlo {

// The fixed number of every trapping procedure, shown in the error report ("ID : n")
// and sent with it. The numbers are part of what the maker's server receives: never
// renumber them.
namespace proc {
// Each value is unique, and the values run from 0 without gaps, in the order they are listed.
inline constexpr short a_Click = 0;
inline constexpr short Apropos_Click = 1;
inline constexpr short b_Click = 2;
inline constexpr short c_Click = 3;
inline constexpr short Command1_Click = 4;
inline constexpr short d_Click = 5;
inline constexpr short e_Click = 6;
inline constexpr short main_Load = 7;
inline constexpr short main_Unload = 8;
inline constexpr short Langue1_Click = 9;
inline constexpr short Maj_Click = 10;
inline constexpr short newgame1_Click = 11;
inline constexpr short Ouvrir_Click = 12;
inline constexpr short Quitter_Click = 13;
inline constexpr short Regles_Click = 14;
inline constexpr short Sauvegarder_Click = 15;
inline constexpr short Text1_Change = 16;
inline constexpr short ShowLevel = 17;
inline constexpr short OpenGame = 18;
inline constexpr short UpdateAtStart_Click = 19;
inline constexpr short mnu_don_Click = 20;
inline constexpr short Langueform_Load = 21;
inline constexpr short List1_Click = 22;
inline constexpr short Apropos_Load = 23;
inline constexpr short Label13_Click = 24;
inline constexpr short Label14_Click = 25;
inline constexpr short Label4_Click = 26;
inline constexpr short Regles1_Command1_Click = 27;
inline constexpr short Regles1_Load = 28;
inline constexpr short ReadIni = 29;
inline constexpr short SpecialFolder = 30;
inline constexpr short FileLocked = 31;
inline constexpr short UpdateAvailable = 32;
// The next new procedure takes the next free number, after the last one in use.
inline constexpr short ReadWholeFile = 33;
// Added with the record of scores.
inline constexpr short RecordWin = 34;
inline constexpr short Scores_Click = 35;
inline constexpr short Scores_Load = 36;
inline constexpr short Reset_Click = 37;
}  // namespace proc

// One row of kProcedures: a procedure's fixed number with readable texts for it.
struct ProcedureInfo {
    // Equal to one of the proc constants above.
    short number;
    // The readable name of the procedure, such as "Click of Regles".
    const char* procedure;
    const char* owner;  // window or module
};

// Rows are laid out in number order, so the row at index n has number n. The array's size is part
// of its type: more initialisers than 38 fail to compile, and fewer would leave rows of zero with
// null texts. The size therefore has to change together with every new row.
inline constexpr std::array<ProcedureInfo, 38> kProcedures{{
    {proc::a_Click, "Click of a", "main"},
    {proc::Apropos_Click, "Click of Apropos", "main"},
    {proc::b_Click, "Click of b", "main"},
    {proc::c_Click, "Click of c", "main"},
    {proc::Command1_Click, "Click of Command1", "main"},
    {proc::d_Click, "Click of d", "main"},
    {proc::e_Click, "Click of e", "main"},
    {proc::main_Load, "Load of main", "main"},
    {proc::main_Unload, "Unload of main", "main"},
    {proc::Langue1_Click, "Click of Langue1", "main"},
    {proc::Maj_Click, "Click of Maj", "main"},
    {proc::newgame1_Click, "Click of newgame1", "main"},
    {proc::Ouvrir_Click, "Click of Ouvrir", "main"},
    {proc::Quitter_Click, "Click of Quitter", "main"},
    {proc::Regles_Click, "Click of Regles", "main"},
    {proc::Sauvegarder_Click, "Click of Sauvegarder", "main"},
    {proc::Text1_Change, "Change of Text1", "main"},
    {proc::ShowLevel, "ShowLevel", "main"},
    {proc::OpenGame, "OpenGame", "main"},
    {proc::UpdateAtStart_Click, "Click of UpdateAtStart", "main"},
    {proc::mnu_don_Click, "Click of mnu_don", "main"},
    {proc::Langueform_Load, "Load of Langueform", "Langueform"},
    {proc::List1_Click, "Click of List1", "Langueform"},
    {proc::Apropos_Load, "Load of Apropos2", "Apropos2"},
    {proc::Label13_Click, "Click of Label13", "Apropos2"},
    {proc::Label14_Click, "Click of Label14", "Apropos2"},
    {proc::Label4_Click, "Click of Label4", "Apropos2"},
    {proc::Regles1_Command1_Click, "Click of Command1", "Regles1"},
    {proc::Regles1_Load, "Load of Regles1", "Regles1"},
    {proc::ReadIni, "ReadIni", "Fonctions"},
    {proc::SpecialFolder, "SpecialFolder", "Fonctions"},
    {proc::FileLocked, "FileLocked", "Fonctions"},
    {proc::UpdateAvailable, "UpdateAvailable", "Fonctions"},
    {proc::ReadWholeFile, "ReadWholeFile", "Fonctions"},
    {proc::RecordWin, "RecordWin", "main"},
    {proc::Scores_Click, "Click of Scores", "main"},
    {proc::Scores_Load, "Load of Scores", "Scores"},
    {proc::Reset_Click, "Click of Reset", "Scores"},
}};

}  // namespace quarlo
