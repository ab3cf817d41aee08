# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
# quarlo_write_entry(<template> <output>): the desktop entry for the command at
# QUARLO_COMMAND (an absolute path), at build time and again at install time, when
# the prefix is known. Needs QUARLO_APP_ID and QUARLO_SAVED_GAME_TYPE.

function(quarlo_write_entry template output)
  # A value is escaped twice over: the Exec line's own quoting of an argument that
  # holds a reserved character, then the desktop file's escape of a backslash.
  set(exec "${QUARLO_COMMAND}")
  string(REPLACE "%" "%%" exec "${exec}")
  if(exec MATCHES "[] \t\"'\\\\><~|&;$*?#()`[]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
    set(exec "\"${exec}\"")
  endif()
  string(REPLACE "\\" "\\\\" QUARLO_EXEC "${exec}")
  string(REPLACE "\\" "\\\\" QUARLO_TRYEXEC "${QUARLO_COMMAND}")
  configure_file(${template} ${output} @ONLY)
endfunction()
