# Project-wide helpers for library, test and benchmark targets.

include(${CMAKE_CURRENT_LIST_DIR}/ZvsUnityAlone.cmake)
#
# Our model libraries register their persistent types from static objects. A
# static archive would let the linker drop an object file whose only purpose is
# such a registration, so every project library is linked whole-archive, always
# through zvs_link() so that a library never appears with two link features.

function(zvs_link target scope)
  foreach(lib IN LISTS ARGN)
    if(TARGET ${lib})
      get_target_property(_zvs_internal ${lib} ZVS_INTERNAL)
    else()
      set(_zvs_internal FALSE)
    endif()
    if(_zvs_internal)
      target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    else()
      target_link_libraries(${target} ${scope} ${lib})
    endif()
  endforeach()
endfunction()

# The headers most of our sources include, precompiled once per target (ZVS_PCH). Only standard, Qt and test
# framework headers: our own headers stay out, so that each source still has to include what it uses.
set(ZVS_PCH_HEADERS
    <algorithm> <cmath> <cstdint> <cstring> <functional> <limits> <map> <memory> <set> <string> <utility>
    <vector> <QCoreApplication> <QString>)
set(ZVS_TEST_PCH_HEADERS ${ZVS_PCH_HEADERS} <gtest/gtest.h> <QDir> <QFile> <QTemporaryDir>)

# The headers are the same for every library (and for every test program), so one target of each kind
# precompiles them and the others reuse its result: a clean build makes two precompiled headers, not fifty.
# The compiler checks that a reused header fits (-Winvalid-pch) and compiles the headers as text when not.
function(zvs_precompile target kind)
  if(NOT ZVS_PCH)
    return()
  endif()
  set(pch ZvsPrecompiled${kind})
  if(NOT TARGET ${pch})
    set(src ${PROJECT_BINARY_DIR}/zvs_precompiled_${kind}.cpp)
    file(CONFIGURE OUTPUT ${src} CONTENT "// Only the precompiled header of this target is used.\n")
    add_library(${pch} OBJECT ${src})
    target_link_libraries(${pch} PRIVATE Qt6::Core Qt6::Gui)
    if(kind STREQUAL "Test")
      target_link_libraries(${pch} PRIVATE GTest::gtest)
      # Made as the test programs' files are compiled (zvs_add_test): unoptimised code does not define
      # __OPTIMIZE__, and a header precompiled where it was defined would not fit.
      if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
        target_compile_options(${pch} PRIVATE -O0)
      endif()
    endif()
    target_precompile_headers(${pch} PRIVATE ${ARGN})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
endfunction()

# zvs_add_library(Name [OWN_PCH] SOURCES a.cpp ... [DEPENDS lib ...])
# The sources compile in batches of eight (ZVS_UNITY_LIBRARIES): each file alone spends most of its time on the
# same headers: batched, a clean build (CI) compiles the libraries in about 70% of the time. A batch is one
# translation unit, so the names a file keeps to itself (anonymous namespace, file-scope static) and the macros
# it defines must not clash with those of the other files of its library; a file that shares such a name with
# another compiles alone (ZvsUnityAlone.cmake lists them). A batch sees its files as headers, so a class holding
# a type of a file's anonymous namespace would warn about linkage it never shares: that one warning is off for
# the batches. (UNITY, which the libraries once named to take part, is still accepted.)
# OWN_PCH precompiles the headers for this library alone: for a library whose dependencies add compile flags
# the shared header was not made with (-pthread defines _REENTRANT), which the compiler would then refuse.
function(zvs_add_library name)
  cmake_parse_arguments(ARG "UNITY;OWN_PCH" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(ZVS_UNITY_LIBRARIES)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    foreach(src IN LISTS ARG_SOURCES)
      get_filename_component(abs "${src}" ABSOLUTE)
      file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${abs}")
      if(rel IN_LIST ZVS_UNITY_ALONE)
        set_property(SOURCE "${src}" PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
  set_target_properties(${name} PROPERTIES ZVS_INTERNAL TRUE)
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_DEPENDS)
    zvs_link(${name} PUBLIC ${ARG_DEPENDS})
  endif()
  if(ARG_OWN_PCH)
    if(ZVS_PCH)
      target_precompile_headers(${name} PRIVATE ${ZVS_PCH_HEADERS})
    endif()
  else()
    zvs_precompile(${name} Library ${ZVS_PCH_HEADERS})
  endif()
endfunction()

# zvs_add_test(Library SOURCES a.cpp ... [DEPENDS extra ...]): one GoogleTest
# executable per library, discovered by CTest. Every one links the shared test
# helpers (tests/TestSupport).
function(zvs_add_test lib)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(STATUS "${lib}: no tests yet")
    return()
  endif()
  set(exe ${lib}Test)
  add_executable(${exe} ${ARG_SOURCES})
  # The helpers come first: after the library they would bring its whole
  # archive onto the link line a second time.
  target_link_libraries(${exe} PRIVATE ZvsTestSupport)
  zvs_link(${exe} PRIVATE ${lib} ${ARG_DEPENDS})
  target_link_libraries(${exe} PRIVATE GTest::gtest GTest::gtest_main)
  zvs_precompile(${exe} Test ${ZVS_TEST_PCH_HEADERS})
  # A test program's own files run once per test, while the code they test keeps the libraries'
  # optimisation: unoptimised they compile in about 80% of the time that -O1 takes (60% of -O2's), and
  # what runs long in a test runs in the libraries.
  if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
    target_compile_options(${exe} PRIVATE -O0)
  endif()
  # Test files are compiled in batches of sixteen: each one alone spends most of its time on
  # the same headers (sixteen to a batch compile in about 90% of the time that eight take).
  # A batch sees the files as headers, so fixtures holding types of a file's anonymous
  # namespace would warn about linkage they never share; the option silences that one warning.
  if(ZVS_UNITY_TESTS)
    set_target_properties(${exe} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    target_compile_options(${exe} PRIVATE -Wno-subobject-linkage)
  endif()
  # The two folders are absolute paths, so only the files that name them get
  # them: on every other file the command line stays the same in every
  # checkout and the compiler cache hits. A file that starts naming one needs
  # a new configure (touch its CMakeLists.txt).
  foreach(src IN LISTS ARG_SOURCES)
    file(STRINGS "${src}" uses REGEX "ZVS_TEST_DATA_DIR|ZVS_SOURCE_DIR" LIMIT_COUNT 1)
    if(uses)
      set_property(SOURCE "${src}" APPEND PROPERTY COMPILE_DEFINITIONS
                   ZVS_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data" ZVS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    endif()
  endforeach()
  if(ZVS_TEST_PER_CASE)
    gtest_discover_tests(${exe}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      # The child halves of the whole-window tests run only under their parents (ZvsAddTestSuites.cmake).
      TEST_FILTER "-*OnTheDisplay.*"
      DISCOVERY_TIMEOUT 60)
  else()
    zvs_add_test_suites(${exe})
  endif()
endfunction()

# One CTest entry per test suite of a test program (ZvsAddTestSuites.cmake says why), listed when the program
# is linked, as gtest_discover_tests does for its entries per case.
function(zvs_add_test_suites exe)
  set(tests_file "${CMAKE_CURRENT_BINARY_DIR}/${exe}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${exe}_suites_include.cmake")
  add_custom_command(
    TARGET ${exe} POST_BUILD
    BYPRODUCTS "${tests_file}"
    COMMAND "${CMAKE_COMMAND}" -D "TEST_EXECUTABLE=$<TARGET_FILE:${exe}>"
            -D "TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}" -D "TEST_ENVIRONMENT=QT_QPA_PLATFORM=offscreen"
            -D "CTEST_FILE=${tests_file}" -D "DISCOVERY_TIMEOUT=60"
            -P "${PROJECT_SOURCE_DIR}/cmake/ZvsAddTestSuites.cmake"
    VERBATIM)
  file(WRITE "${include_file}"
       "if(EXISTS \"${tests_file}\")\n  include(\"${tests_file}\")\nelse()\n"
       "  add_test(${exe}_NOT_BUILT ${exe}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# zvs_add_bench(Library SOURCES a.cpp ... [DEPENDS extra ...])
function(zvs_add_bench lib)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  set(exe ${lib}Bench)
  add_executable(${exe} ${ARG_SOURCES})
  zvs_link(${exe} PRIVATE ${lib} ${ARG_DEPENDS})
  target_link_libraries(${exe} PRIVATE benchmark::benchmark benchmark::benchmark_main)
  # The tests' header-only helpers (the thread's CPU stopwatch).
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/tests/TestSupport)
endfunction()

# zvs_deferred_libraries(target [PUBLIC] SOURCE file MODULES prefix ... LIBRARIES name ...): the target calls
# the libraries named (avcodec for libavcodec) of the pkg-config modules found under those prefixes
# (pkg_check_modules) only through the deferred definitions in `file` (PL_DeferredLibrary), which load them on
# the first call. The target gets the modules' headers and compile options (PUBLIC where its own headers include
# theirs), `file` the shared-object name of each library as ZVS_SONAME_<NAME> (ZVS_SONAME_LIBAVCODEC=
# "libavcodec.so.59"), and nothing links the libraries: the program starts without them. `file` compiles alone,
# outside the library's batches and precompiled headers, for the visibility it gives its definitions.
function(zvs_deferred_libraries target)
  cmake_parse_arguments(ARG "PUBLIC" "SOURCE" "MODULES;LIBRARIES" ${ARGN})
  set(scope PRIVATE)
  if(ARG_PUBLIC)
    set(scope PUBLIC)
  endif()
  set(files)
  foreach(prefix IN LISTS ARG_MODULES)
    target_include_directories(${target} SYSTEM ${scope} ${${prefix}_INCLUDE_DIRS})
    target_compile_options(${target} ${scope} ${${prefix}_CFLAGS_OTHER})
    list(APPEND files ${${prefix}_LINK_LIBRARIES})
  endforeach()
  foreach(name IN LISTS ARG_LIBRARIES)
    set(found)
    foreach(file IN LISTS files)
      get_filename_component(base "${file}" NAME)
      if(base STREQUAL "lib${name}.so")
        set(found "${file}")
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "${target}: the modules ${ARG_MODULES} link no lib${name}.so")
    endif()
    get_filename_component(real "${found}" REALPATH)
    execute_process(COMMAND "${CMAKE_OBJDUMP}" -p "${real}" OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
    if(failed OR NOT headers MATCHES "SONAME +([^\n ]+)")
      message(FATAL_ERROR "${target}: no shared-object name in ${real}")
    endif()
    string(TOUPPER "${name}" upper)
    set_property(SOURCE "${ARG_SOURCE}" APPEND PROPERTY COMPILE_DEFINITIONS
                 "ZVS_SONAME_LIB${upper}=\"${CMAKE_MATCH_1}\"")
  endforeach()
  set_property(SOURCE "${ARG_SOURCE}" PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
  set_property(SOURCE "${ARG_SOURCE}" PROPERTY SKIP_PRECOMPILE_HEADERS ON)
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
endfunction()
