cmake_minimum_required(VERSION 3.25)
# The LayerOrder test: run as `cmake -DZVS_ROOT=<source root> -P CheckLayers.cmake`. It reads the layer order
# from ZvsLayers.cmake and fails on every #include of a header, and every forward or friend declaration of a
# class, that belongs to a library of the same layer or a higher one, and on every library folder the order
# does not list.
include(${CMAKE_CURRENT_LIST_DIR}/ZvsLayers.cmake)

set(_failures "")

# Folders of the libraries, each with its layer.
set(_folders "")
set(_layer 0)
foreach(entry IN LISTS ZVS_LAYERS)
  string(REPLACE "|" ";" _members "${entry}")
  foreach(folder IN LISTS _members)
    list(APPEND _folders "${folder}")
    set(_layer_of_${folder} ${_layer})
  endforeach()
  math(EXPR _layer "${_layer} + 1")
endforeach()

# Every folder with a CMakeLists.txt below the roots is a library (or holds some) and must be listed.
foreach(root IN LISTS ZVS_LAYER_ROOTS)
  if(NOT IS_DIRECTORY "${ZVS_ROOT}/${root}")
    continue()
  endif()
  file(GLOB_RECURSE _lists RELATIVE "${ZVS_ROOT}" "${ZVS_ROOT}/${root}/*CMakeLists.txt")
  foreach(list_file IN LISTS _lists)
    get_filename_component(_dir "${list_file}" DIRECTORY)
    file(GLOB _own "${ZVS_ROOT}/${_dir}/*.cpp" "${ZVS_ROOT}/${_dir}/*.h")
    if(_own AND NOT DEFINED _layer_of_${_dir})
      string(APPEND _failures "${_dir}: a library folder missing from the layer order in cmake/ZvsLayers.cmake\n")
    endif()
  endforeach()
endforeach()

# Who owns which header and which class.
foreach(folder IN LISTS _folders)
  file(GLOB _headers "${ZVS_ROOT}/${folder}/*.h")
  file(GLOB _sources "${ZVS_ROOT}/${folder}/*.cpp")
  set(_files_of_${folder} ${_headers} ${_sources})
  foreach(header IN LISTS _headers)
    get_filename_component(_name "${header}" NAME)
    set(_header_owner_${_name} "${folder}")
    file(STRINGS "${header}" _defs REGEX "^(class|struct) +[A-Za-z_][A-Za-z0-9_]*( *(final|:.*|{.*))? *$")
    foreach(line IN LISTS _defs)
      string(REGEX REPLACE "^(class|struct) +([A-Za-z_][A-Za-z0-9_]*).*" "\\2" _class "${line}")
      set(_class_owner_${_class} "${folder}")
    endforeach()
  endforeach()
endforeach()

# What each library names.
foreach(folder IN LISTS _folders)
  set(_mine ${_layer_of_${folder}})
  foreach(file IN LISTS _files_of_${folder})
    file(RELATIVE_PATH _rel "${ZVS_ROOT}" "${file}")
    file(STRINGS "${file}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
    foreach(line IN LISTS _includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" _inc "${line}")
      get_filename_component(_name "${_inc}" NAME)
      set(_owner "${_header_owner_${_name}}")
      if(_owner AND NOT _owner STREQUAL folder AND NOT _layer_of_${_owner} LESS _mine
         AND NOT "${_rel}|${_name}" IN_LIST ZVS_LAYER_DEBT)
        string(APPEND _failures "${_rel}: includes ${_name} of ${_owner}, not a lower layer\n")
      endif()
    endforeach()
    file(STRINGS "${file}" _decls REGEX "^[ \t]*(friend +)?(class|struct) +[A-Za-z_][A-Za-z0-9_]* *;")
    foreach(line IN LISTS _decls)
      string(REGEX REPLACE "^[ \t]*(friend +)?(class|struct) +([A-Za-z_][A-Za-z0-9_]*).*" "\\3" _class "${line}")
      set(_owner "${_class_owner_${_class}}")
      if(_owner AND NOT _owner STREQUAL folder AND NOT _layer_of_${_owner} LESS _mine
         AND NOT "${_rel}|${_class}" IN_LIST ZVS_LAYER_DEBT)
        string(APPEND _failures "${_rel}: declares ${_class} of ${_owner}, not a lower layer\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(_failures)
  message(FATAL_ERROR "The layer order is broken:\n${_failures}")
endif()
message(STATUS "The layer order holds.")
