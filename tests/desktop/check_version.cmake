# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
# Every place that says the game's version says the latest entry of debian/changelog.
# Arguments: PROGRAM, SOURCE_DIR, BUILD_DIR, METAINFO.
file(STRINGS ${SOURCE_DIR}/debian/changelog latest LIMIT_COUNT 1)
string(REGEX REPLACE "^[^ ]+ \\(([^)]*)\\).*" "\\1" version "${latest}")
set(failures)

execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
    QT_QPA_PLATFORM=xcb ${PROGRAM} --version
  OUTPUT_VARIABLE out RESULT_VARIABLE rc TIMEOUT 30)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^Quarlo ([^\n]*)\n")
  list(APPEND failures "--version: exit ${rc}, printed ${out}")
endif()
set(said_by_program "${CMAKE_MATCH_1}")

# Read as bytes: a text read drops the CR of the line end the update check expects.
file(READ ${BUILD_DIR}/version.txt bytes HEX)
string(HEX "ver=${version}\r\n" expected_bytes)
set(said_by_version_file "${version}")
if(NOT bytes STREQUAL expected_bytes)
  set(said_by_version_file "the bytes ${bytes} (not ver=${version} CR LF)")
endif()

# The about window and the error report write major.minor.0.revision.
file(READ ${BUILD_DIR}/src/generated/version.h header)
foreach(part IN ITEMS Major Minor Revision)
  string(REGEX MATCH "k${part} = ([0-9]+);" _ "${header}")
  set(${part} "${CMAKE_MATCH_1}")
endforeach()
set(said_by_version_record "${Major}.${Minor}.0.${Revision}")

file(READ ${METAINFO} xml)
string(REGEX MATCH "<release version=\"([^\"]*)\"" _ "${xml}")
set(said_by_metainfo "${CMAKE_MATCH_1}")

foreach(place IN ITEMS program version_file version_record metainfo)
  if(NOT said_by_${place} STREQUAL version)
    list(APPEND failures "the ${place} says '${said_by_${place}}', debian/changelog '${version}'")
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "versions disagree:\n  ${text}")
endif()
