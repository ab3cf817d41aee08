# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
# The catalogue data must say what ships: every language file's locale among its
# languages, and each screenshot it names kept under docs/screenshots.
# Arguments: METAINFO, SOURCE_DIR.
file(READ ${METAINFO} xml)
set(failures)
file(GLOB languages ${SOURCE_DIR}/data/Langues/*.lng)
foreach(language IN LISTS languages)
  file(STRINGS ${language} locale REGEX "^Locale=")
  string(REGEX REPLACE "^Locale=([^\r]*).*" "\\1" locale "${locale}")
  if(locale STREQUAL "" OR NOT xml MATCHES "<lang>${locale}</lang>")
    list(APPEND failures "${language}: locale '${locale}' not listed")
  endif()
endforeach()
string(REGEX MATCHALL "screenshots/[^<]+\\.png" images "${xml}")
if(NOT images)
  list(APPEND failures "no screenshot")
endif()
foreach(image IN LISTS images)
  if(NOT EXISTS ${SOURCE_DIR}/docs/${image})
    list(APPEND failures "docs/${image} is missing")
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "catalogue data:\n  ${text}")
endif()
