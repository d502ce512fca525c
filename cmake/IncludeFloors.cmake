# cmake -DSOURCE_DIR=<tree> -P IncludeFloors.cmake
# Walks every #include "folder/..." under <tree>/src and fails when one points from a lower
# floor to a higher one (or sideways between folders that are not peers). The floors are the
# library order of the build; inside src/gui: base, controls, the windows, the shell, main.cpp.

set(floors
  platform 0
  core 1  undo 1
  drives 2  engines 2  renamer 2
  panels 3  documents 3  batch 3  results 3
  tables 4  finder 4  fileops 4  plugins 4
  jobs 5
  lobridge 6
  cli 7
  gui/base 7
  gui/controls 8
  gui/drives 9  gui/fileops 9  gui/help 9  gui/panels 9  gui/results 9  gui/tips 9  gui/tools 9
  gui/shell 10  gui/options 10  gui/plugins 10
  gui/main 11)
# Folders on one floor that may use each other.
set(peers_windows gui/drives gui/fileops gui/help gui/panels gui/results gui/tips gui/tools)
set(peers_shell gui/shell gui/options gui/plugins)

list(LENGTH floors count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET floors ${i} name)
  list(GET floors ${j} floor)
  string(REPLACE "/" "_" key "${name}")
  set(FLOOR_${key} ${floor})
endforeach()
foreach(group windows shell)
  foreach(member IN LISTS peers_${group})
    string(REPLACE "/" "_" key "${member}")
    set(PEERS_${key} ${group})
  endforeach()
endforeach()

# The floor a path inside src/ belongs to: its top folder, or for the GUI its second folder.
function(floor_of path out)
  string(REGEX MATCH "^([^/]+)/([^/]+)/" parts "${path}")
  if(CMAKE_MATCH_1 STREQUAL "gui")
    set(${out} "gui/${CMAKE_MATCH_2}" PARENT_SCOPE)
  elseif(path MATCHES "^gui/[^/]+$")
    set(${out} "gui/main" PARENT_SCOPE)
  else()
    string(REGEX MATCH "^[^/]+" top "${path}")
    set(${out} "${top}" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
list(SORT sources)
set(faults 0)
foreach(source IN LISTS sources)
  floor_of("${source}" from)
  string(REPLACE "/" "_" fromKey "${from}")
  if(NOT DEFINED FLOOR_${fromKey})
    message("src/${source}: the folder ${from} has no floor in cmake/IncludeFloors.cmake")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    floor_of("${included}" to)
    string(REPLACE "/" "_" toKey "${to}")
    # Public headers (include/) and the system's own are below every floor.
    if(NOT DEFINED FLOOR_${toKey} OR to STREQUAL from)
      continue()
    endif()
    if(FLOOR_${toKey} LESS FLOOR_${fromKey})
      continue()
    endif()
    if(DEFINED PEERS_${fromKey} AND DEFINED PEERS_${toKey} AND PEERS_${fromKey} STREQUAL PEERS_${toKey})
      continue()
    endif()
    message("src/${source}: includes ${included} (${from} is floor ${FLOOR_${fromKey}}, ${to} is floor ${FLOOR_${toKey}})")
    math(EXPR faults "${faults} + 1")
  endforeach()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) point up or sideways")
endif()
