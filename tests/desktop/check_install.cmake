# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
# Installs the build into PREFIX and checks the tree a desktop user gets.
# Arguments: BUILD_DIR, PREFIX, APP_ID, UPDATE_MIME_DATABASE, DESKTOP_FILE_VALIDATE,
# SELF_UPDATE.

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed (${rc}):\n${out}")
endif()

set(failures)
foreach(file IN ITEMS
    lib/quarlo/quarlo
    lib/quarlo/Langues/Francais.lng
    lib/quarlo/Langues/English.lng
    lib/quarlo/quarlo.svg
    lib/quarlo/logo.svg
    lib/quarlo/pictures/quarlo-32.png
    lib/quarlo/pictures/logo-150x112.png
    share/icons/hicolor/48x48/apps/${APP_ID}.png
    share/icons/hicolor/256x256/apps/${APP_ID}.png
    share/applications/${APP_ID}.desktop
    share/icons/hicolor/scalable/apps/${APP_ID}.svg
    share/mime/packages/${APP_ID}.xml
    share/metainfo/${APP_ID}.metainfo.xml)
  if(NOT EXISTS ${PREFIX}/${file})
    list(APPEND failures "missing ${file}")
  endif()
endforeach()

# Update.cfg is read only by the update check and the self-updater.
if(SELF_UPDATE AND NOT EXISTS ${PREFIX}/lib/quarlo/Update.cfg)
  list(APPEND failures "missing lib/quarlo/Update.cfg")
elseif(NOT SELF_UPDATE AND EXISTS ${PREFIX}/lib/quarlo/Update.cfg)
  list(APPEND failures "lib/quarlo/Update.cfg ships, but this build never reads it")
endif()

# The program finds its data beside the real binary, so bin/quarlo must be a link to
# it, not a copy.
set(link ${PREFIX}/bin/quarlo)
if(NOT IS_SYMLINK ${link})
  list(APPEND failures "bin/quarlo is not a symbolic link")
else()
  file(READ_SYMLINK ${link} target)
  file(REAL_PATH ${link} resolved)
  file(REAL_PATH ${PREFIX}/lib/quarlo/quarlo expected)
  if(IS_ABSOLUTE "${target}")
    list(APPEND failures "bin/quarlo points at an absolute path: ${target}")
  elseif(NOT resolved STREQUAL expected)
    list(APPEND failures "bin/quarlo leads to ${resolved}, not ${expected}")
  endif()
endif()

# Installed into a live prefix, the databases are refreshed at once: the file manager
# knows *.vqr and which entry opens it.
if(NOT EXISTS ${PREFIX}/share/mime/globs2)
  list(APPEND failures "the install did not refresh the MIME database")
endif()
set(cache)
if(EXISTS ${PREFIX}/share/applications/mimeinfo.cache)
  file(READ ${PREFIX}/share/applications/mimeinfo.cache cache)
endif()
if(NOT cache MATCHES "application/x-quarlo-game=${APP_ID}.desktop;")
  list(APPEND failures "the install did not refresh the desktop database")
endif()
# A staged install (DESTDIR) leaves the databases to the package's own triggers.
set(stage ${PREFIX}-staged)
file(REMOVE_RECURSE ${stage})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${stage}
    ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr/local
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  list(APPEND failures "staged install failed (${rc}): ${out}")
elseif(EXISTS ${stage}/usr/local/share/mime/globs2
       OR EXISTS ${stage}/usr/local/share/applications/mimeinfo.cache)
  list(APPEND failures "a staged install refreshed the databases")
endif()
file(REMOVE_RECURSE ${stage})
foreach(file IN ITEMS share/doc/quarlo/COPYING)
  if(NOT EXISTS ${PREFIX}/${file})
    list(APPEND failures "missing ${file}")
  endif()
endforeach()

# The desktop's MIME database built from our package must map *.vqr to our type.
execute_process(COMMAND ${UPDATE_MIME_DATABASE} ${PREFIX}/share/mime
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
set(globs)
if(EXISTS ${PREFIX}/share/mime/globs2)
  file(READ ${PREFIX}/share/mime/globs2 globs)
endif()
if(NOT rc EQUAL 0 OR NOT globs MATCHES ":application/x-quarlo-game:\\*\\.vqr")
  list(APPEND failures "the MIME database has no *.vqr type (${rc}): ${out}")
endif()
file(READ ${PREFIX}/share/applications/${APP_ID}.desktop entry)
if(NOT entry MATCHES "MimeType=application/x-quarlo-game;")
  list(APPEND failures "the desktop entry does not open saved games")
endif()
# The entry starts the installed command by its absolute path, so that a prefix off
# PATH works at once: its Exec line, read back as the desktop's launcher reads it
# (the file's escapes, then the quoting of the argument), names the command itself.
string(REGEX MATCH "\nExec=([^\n]*)" _ "${entry}")
set(exec "${CMAKE_MATCH_1}")
string(REGEX MATCH "\nTryExec=([^\n]*)" _ "${entry}")
set(try_exec "${CMAKE_MATCH_1}")
foreach(value IN ITEMS exec try_exec)
  string(REPLACE "\\\\" "\\" ${value} "${${value}}")
endforeach()
if(exec MATCHES "^\"(([^\"\\\\]|\\\\.)*)\" %f$")
  string(REGEX REPLACE "\\\\(.)" "\\1" command "${CMAKE_MATCH_1}")
elseif(exec MATCHES "^([^ \"]*) %f$")
  set(command "${CMAKE_MATCH_1}")
else()
  set(command "(unreadable)")
endif()
string(REPLACE "%%" "%" command "${command}")
if(NOT command STREQUAL "${PREFIX}/bin/quarlo" OR NOT try_exec STREQUAL "${PREFIX}/bin/quarlo")
  list(APPEND failures "the entry runs '${command}' (Exec=${exec}, TryExec=${try_exec}), not ${PREFIX}/bin/quarlo")
endif()
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/${APP_ID}.desktop
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR out MATCHES "error|warning")
  list(APPEND failures "the installed entry is not valid: ${out}")
endif()
# The window's class (Qt takes the application's name) links it to its launcher.
if(NOT entry MATCHES "\nStartupWMClass=Quarlo\n")
  list(APPEND failures "the desktop entry does not name the window's class")
endif()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "installed tree is wrong:\n  ${text}")
endif()
message(STATUS "installed tree is complete")
