# Project-wide helpers for library, test and benchmark targets.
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
    endif()
    target_precompile_headers(${pch} PRIVATE ${ARGN})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
endfunction()

# zvs_add_library(Name [UNITY] [OWN_PCH] SOURCES a.cpp ... [DEPENDS lib ...])
# UNITY compiles the sources in batches of eight (ZVS_UNITY_LIBRARIES): each file alone spends most of its time
# on the same headers. A batch is one translation unit, so the names a file keeps to itself (anonymous
# namespace, file-scope static) and the macros it defines must not clash with those of the other files.
# OWN_PCH precompiles the headers for this library alone: for a library whose dependencies add compile flags
# the shared header was not made with (-pthread defines _REENTRANT), which the compiler would then refuse.
function(zvs_add_library name)
  cmake_parse_arguments(ARG "UNITY;OWN_PCH" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(ARG_UNITY AND ZVS_UNITY_LIBRARIES)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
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
  # optimisation: at -O1 they compile in about 60% of the time that -O2 takes.
  if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
    target_compile_options(${exe} PRIVATE -O1)
  endif()
  # Test files are compiled in batches: each one alone spends most of its time on
  # the same headers. A batch sees the files as headers, so fixtures holding
  # types of a file's anonymous namespace would warn about linkage they never
  # share; the option silences that one warning for tests only.
  if(ZVS_UNITY_TESTS)
    set_target_properties(${exe} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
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
  gtest_discover_tests(${exe}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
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
