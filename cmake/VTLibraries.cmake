# One static library per source folder.
#
# vt_folder_library(<folder>) in <folder>/CMakeLists.txt builds:
#   vt_<folder>     from <folder>/*.cpp (plain C++, no Qt), and
#   vt_<folder>_qt  from <folder>/qt/*.cpp (window-facing code), when present.
# Folders that are Qt throughout (skin, app, media, saver, platform) call it
# with QT; then all of <folder>/*.cpp goes into vt_<folder>_qt.
#
# The core libraries may call each other (the 3D object uses the math of
# render/, the renderer draws the 3D object), so vt_link_folder_libraries()
# links every core library to every other one; CMake repeats static
# libraries on the link line to resolve such cycles.

set_property(GLOBAL PROPERTY VT_CORE_LIBS "")
set_property(GLOBAL PROPERTY VT_QT_LIBS "")

function(vt_folder_library folder)
  cmake_parse_arguments(ARG "QT" "" "" ${ARGN})
  file(GLOB core_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB qt_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/qt/*.cpp)
  if(ARG_QT)
    list(APPEND qt_sources ${core_sources})
    set(core_sources "")
  endif()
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
    target_link_libraries(vt_${folder}_qt PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets)
    set_property(GLOBAL APPEND PROPERTY VT_QT_LIBS vt_${folder}_qt)
  endif()
endfunction()

function(vt_link_folder_libraries)
  get_property(core GLOBAL PROPERTY VT_CORE_LIBS)
  get_property(qt GLOBAL PROPERTY VT_QT_LIBS)
  foreach(lib IN LISTS core)
    set(others ${core})
    list(REMOVE_ITEM others ${lib})
    if(others)
      target_link_libraries(${lib} PUBLIC ${others})
    endif()
  endforeach()
  foreach(lib IN LISTS qt)
    set(others ${qt})
    list(REMOVE_ITEM others ${lib})
    target_link_libraries(${lib} PUBLIC ${core} ${others})
  endforeach()
  add_library(vt_core INTERFACE)
  target_link_libraries(vt_core INTERFACE ${core} ZLIB::ZLIB Threads::Threads)
  add_library(vt_all INTERFACE)
  target_link_libraries(vt_all INTERFACE ${qt} vt_core)
endfunction()
