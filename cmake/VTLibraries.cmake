# SPDX-License-Identifier: GPL-3.0-or-later
# One static library per source folder, each linking only the folders below
# it that it names.
#
# vt_folder_library(<folder> [QT] [USES <folder>...]) in <folder>/CMakeLists.txt
# builds:
#   vt_<folder>     from <folder>/*.cpp (plain C++, no Qt), and
#   vt_<folder>_qt  from <folder>/qt/*.cpp (window-facing code), when present.
# Folders that are Qt throughout (skin, app, media, saver, platform) call it
# with QT; then all of <folder>/*.cpp goes into vt_<folder>_qt.
#
# USES names the folders whose headers the folder includes; scripts/check-layers
# (run as a test) fails when a file includes a header of a folder not named
# there, and when the names form a circle. vt_<folder> links the plain
# libraries of those folders; vt_<folder>_qt links its own plain library and
# the Qt library of each used folder (or the plain one where there is none).

set_property(GLOBAL PROPERTY VT_FOLDER_NAMES "")
set_property(GLOBAL PROPERTY VT_CORE_LIBS "")
set_property(GLOBAL PROPERTY VT_QT_LIBS "")
set_property(GLOBAL PROPERTY VT_APP_PARTS "")

function(vt_folder_library folder)
  cmake_parse_arguments(ARG "QT" "" "USES" ${ARGN})
  file(GLOB core_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB qt_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/qt/*.cpp)
  if(ARG_QT)
    list(APPEND qt_sources ${core_sources})
    set(core_sources "")
  endif()
  set_property(GLOBAL APPEND PROPERTY VT_FOLDER_NAMES ${folder})
  set_property(GLOBAL PROPERTY VT_USES_${folder} "${ARG_USES}")
  if(core_sources)
    add_library(vt_${folder} STATIC ${core_sources})
    target_link_libraries(vt_${folder} PUBLIC ZLIB::ZLIB Threads::Threads)
    set_property(GLOBAL APPEND PROPERTY VT_CORE_LIBS vt_${folder})
  endif()
  if(qt_sources)
    if(NOT Qt6_FOUND)
      message(FATAL_ERROR "${folder}: Qt 6 is needed (run scripts/setup)")
    endif()
    add_library(vt_${folder}_qt STATIC ${qt_sources})
    set_target_properties(vt_${folder}_qt PROPERTIES AUTOMOC ON)
    target_link_libraries(vt_${folder}_qt PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Threads::Threads)
    if(TARGET vt_${folder})
      target_link_libraries(vt_${folder}_qt PUBLIC vt_${folder})
    endif()
    set_property(GLOBAL APPEND PROPERTY VT_QT_LIBS vt_${folder}_qt)
  endif()
endfunction()

# The program's folder app/ is split into parts, one folder each:
#
# vt_app_part(<part> [ROOM] USES <app/part | folder>...) in app/<part>/CMakeLists.txt
# builds vt_app_<part> from app/<part>/*.cpp. USES names the other parts it
# includes (as app/<part>) and the source folders (which app/CMakeLists.txt
# must name too). A ROOM part is one of the program's rooms: no room uses
# another. scripts/check-layers holds the includes to these lists and fails
# on a circle among the parts.
function(vt_app_part part)
  cmake_parse_arguments(ARG "ROOM" "" "USES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(vt_app_${part} STATIC ${sources})
  set_target_properties(vt_app_${part} PROPERTIES AUTOMOC ON)
  target_link_libraries(vt_app_${part} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Threads::Threads)
  set(folders "")
  foreach(used IN LISTS ARG_USES)
    if(used MATCHES "^app/(.+)$")
      target_link_libraries(vt_app_${part} PUBLIC vt_app_${CMAKE_MATCH_1})
    else()
      list(APPEND folders ${used})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VT_APP_PARTS ${part})
  set_property(GLOBAL PROPERTY VT_APP_USES_${part} "${folders}")
  set_property(GLOBAL APPEND PROPERTY VT_QT_LIBS vt_app_${part})
endfunction()

# After every folder is added: links each library to what its folder uses,
# and defines vt_core (every plain library) and vt_all (everything) for the
# programs at the top: tests, tools, benchmarks.
function(vt_link_folder_libraries)
  get_property(folders GLOBAL PROPERTY VT_FOLDER_NAMES)
  foreach(folder IN LISTS folders)
    get_property(uses GLOBAL PROPERTY VT_USES_${folder})
    foreach(used IN LISTS uses)
      if(NOT used IN_LIST folders)
        message(FATAL_ERROR "${folder} uses ${used}, which is not a library folder")
      endif()
      if(TARGET vt_${folder} AND TARGET vt_${used})
        target_link_libraries(vt_${folder} PUBLIC vt_${used})
      endif()
      if(TARGET vt_${folder}_qt)
        if(TARGET vt_${used}_qt)
          target_link_libraries(vt_${folder}_qt PUBLIC vt_${used}_qt)
        elseif(TARGET vt_${used})
          target_link_libraries(vt_${folder}_qt PUBLIC vt_${used})
        endif()
      endif()
    endforeach()
  endforeach()
  get_property(parts GLOBAL PROPERTY VT_APP_PARTS)
  foreach(part IN LISTS parts)
    get_property(uses GLOBAL PROPERTY VT_APP_USES_${part})
    foreach(used IN LISTS uses)
      if(NOT used IN_LIST folders)
        message(FATAL_ERROR "app/${part} uses ${used}, which is not a library folder")
      endif()
      if(TARGET vt_${used}_qt)
        target_link_libraries(vt_app_${part} PUBLIC vt_${used}_qt)
      elseif(TARGET vt_${used})
        target_link_libraries(vt_app_${part} PUBLIC vt_${used})
      endif()
    endforeach()
  endforeach()
  get_property(core GLOBAL PROPERTY VT_CORE_LIBS)
  get_property(qt GLOBAL PROPERTY VT_QT_LIBS)
  add_library(vt_core INTERFACE)
  target_link_libraries(vt_core INTERFACE ${core} ZLIB::ZLIB Threads::Threads)
  add_library(vt_all INTERFACE)
  target_link_libraries(vt_all INTERFACE ${qt} vt_core)
endfunction()
