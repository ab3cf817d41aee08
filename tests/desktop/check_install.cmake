# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
# Installs the build into PREFIX and checks the tree a desktop user gets.
# Arguments: BUILD_DIR, PREFIX, APP_ID, UPDATE_MIME_DATABASE.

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

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "installed tree is wrong:\n  ${text}")
endif()
message(STATUS "installed tree is complete")
