# SPDX-License-Identifier: GPL-3.0-or-later
# Makes vtptool(1)'s scdoc source: each line "@OPTIONS COMMAND@" of the
# hand-written page becomes the command's options as `vtptool help --manual
# COMMAND` prints them, from the table --help prints, so the two never part.
# cmake -DVTPTOOL=... -DIN=vtptool.1.scd -DOUT=... -P man-options.cmake
file(READ "${IN}" page)
string(REGEX MATCHALL "@OPTIONS [a-z0-9-]+@" markers "${page}")
list(REMOVE_DUPLICATES markers)
foreach(marker IN LISTS markers)
  string(REGEX REPLACE "@OPTIONS ([a-z0-9-]+)@" "\\1" command "${marker}")
  execute_process(COMMAND "${VTPTOOL}" help --manual ${command} OUTPUT_VARIABLE options RESULT_VARIABLE failed)
  if(failed OR options STREQUAL "")
    message(FATAL_ERROR "vtptool help --manual ${command} gave no options")
  endif()
  string(REPLACE "${marker}\n" "${options}" page "${page}")
endforeach()
file(WRITE "${OUT}" "${page}")
