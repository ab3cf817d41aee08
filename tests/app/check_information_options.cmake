# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
# Runs the game with --help and --version where there is no display: each must print
# its answer on standard output and end with 0, opening no window.
# Argument: PROGRAM.
set(failures)
foreach(option_and_answer IN ITEMS "--help;^Usage: quarlo \\[SAVED-GAME\\]\n.*--version"
                                   "--version;^Quarlo [0-9]+\\.[0-9]+\\.0\\.[0-9]+\nCopyright .*GPL-3.0-or-later")
  list(GET option_and_answer 0 option)
  list(GET option_and_answer 1 answer)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
      QT_QPA_PLATFORM=xcb ${PROGRAM} ${option}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  if(NOT rc EQUAL 0)
    list(APPEND failures "${option}: exit ${rc}, errors: ${err}")
  elseif(NOT out MATCHES "${answer}")
    list(APPEND failures "${option}: printed ${out}")
  elseif(NOT err STREQUAL "")
    list(APPEND failures "${option}: wrote errors: ${err}")
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "information options:\n  ${text}")
endif()
