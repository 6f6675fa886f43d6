# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers that give every library, test, benchmark and fuzz target the same shape.

set(LUMETRA_INCLUDE_DIR ${PROJECT_SOURCE_DIR}/include)

# libFuzzer's header-only FuzzedDataProvider ships with clang. The seed replay tests of other
# compilers get a copy of it alone: clang's include folder also holds its own C headers.
file(GLOB fuzzed_data_provider /usr/lib/llvm-*/lib/clang/*/include/fuzzer/FuzzedDataProvider.h)
set(LUMETRA_FUZZER_INCLUDE_DIR ${PROJECT_BINARY_DIR}/fuzzer-include)
if(fuzzed_data_provider)
  list(GET fuzzed_data_provider 0 fuzzed_data_provider)
  configure_file(${fuzzed_data_provider} ${LUMETRA_FUZZER_INCLUDE_DIR}/fuzzer/FuzzedDataProvider.h COPYONLY)
endif()

# korvex_add_library(<target> VERSION <a.b.c.d> SOURCES <files...> [LINK <libs...>])
# A shared library that exports only the korvex_ functions its public header declares.
function(korvex_add_library target)
  cmake_parse_arguments(ARG "" "VERSION" "SOURCES;LINK" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  string(REPLACE "." ";" parts ${ARG_VERSION})
  list(GET parts 0 major)
  list(GET parts 1 minor)
  list(GET parts 2 patch)
  set_target_properties(${target} PROPERTIES
    VERSION ${major}.${minor}.${patch}
    SOVERSION ${major}.${minor}
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${LUMETRA_INCLUDE_DIR}>
                                              $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
                                       PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  # Sanitizer and fuzzer runtimes are linked into the executable, so a shared
  # library built with them has undefined symbols on purpose.
  if(NOT LUMETRA_FUZZ AND NOT (LUMETRA_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  # Hidden visibility leaves the C++ of the standard library's and Boost's headers exported where
  # they mark it visible: the version script exports the korvex_ functions alone, under any compiler.
  set(exports ${PROJECT_SOURCE_DIR}/cmake/korvex_exports.map)
  target_link_options(${target} PRIVATE -Wl,--version-script=${exports})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${exports})
  if(ARG_LINK)
    target_link_libraries(${target} PRIVATE ${ARG_LINK})
  endif()
endfunction()

# Sources of a processor level are compiled with that level's instruction set:
# a file named *_sse42.cpp, *_avx.cpp, *_avx2.cpp or *_avx512.cpp.
function(korvex_set_level_flags)
  foreach(src ${ARGN})
    if(src MATCHES "_sse42\\.cpp$")
      set_source_files_properties(${src} PROPERTIES COMPILE_OPTIONS "-msse4.2;-mpopcnt")
    elseif(src MATCHES "_avx\\.cpp$")
      set_source_files_properties(${src} PROPERTIES COMPILE_OPTIONS "-mavx")
    elseif(src MATCHES "_avx2\\.cpp$")
      set_source_files_properties(${src} PROPERTIES COMPILE_OPTIONS "-mavx2;-mfma;-mbmi;-mbmi2;-mlzcnt")
    elseif(src MATCHES "_avx512\\.cpp$")
      set_source_files_properties(${src} PROPERTIES COMPILE_OPTIONS "-mavx512f;-mavx512cd;-mavx512bw;-mavx512dq;-mavx512vl;-mavx2;-mfma")
    endif()
  endforeach()
endfunction()

# Test code is optimised less than the code it tests, which keeps its own level: a release build
# of the tests costs about a quarter less at -O1, a sanitizer build half at -O0.
if(LUMETRA_SANITIZE OR LUMETRA_TSAN)
  set(LUMETRA_TEST_COMPILE_OPTIONS -O0)
else()
  set(LUMETRA_TEST_COMPILE_OPTIONS $<$<CONFIG:Release>:-O1>)
endif()

# How CTest runs a GoogleTest program: "case" lists every case as a test of its own, each in a
# process of its own; "suite" lists every suite, each case of a suite running in the suite's one
# process. Under AddressSanitizer a test process costs about a tenth of a second of processor
# time to start and to check for leaks at its end, so "suite" runs the suite in far less time.
set(LUMETRA_TEST_PROCESSES case CACHE STRING "One test process per GoogleTest case or per suite")
set_property(CACHE LUMETRA_TEST_PROCESSES PROPERTY STRINGS case suite)

# The printers of the application's texts for GoogleTest.
set(LUMETRA_QT_TEST_PRINTERS ${PROJECT_SOURCE_DIR}/app/core/tests/qt_test_printers.h)

# lumetra_add_test(<target> SOURCES <files...> LINK <libs...> [LABELS <label>])
# A GoogleTest executable whose cases, or suites, are listed in CTest one by one. One label only:
# the cases take their properties as one flat list, in which a second label would be read as a
# property.
function(lumetra_add_test target)
  if(NOT LUMETRA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK;LABELS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${target} PRIVATE ${LUMETRA_TEST_COMPILE_OPTIONS})
  # A test that sees Qt shows texts as texts: its precompiled header holds the printers, or, where
  # it has none, each unit includes them first.
  lumetra_link_closure(${target} closure)
  if(Qt6::Core IN_LIST closure AND TARGET lumetra-qt-test-printers)
    target_link_libraries(${target} PRIVATE lumetra-qt-test-printers)
    set_target_properties(${target} PROPERTIES LUMETRA_QT_TEST_PRINTERS ON)
    if(NOT LUMETRA_PRECOMPILED_HEADERS)
      target_compile_options(${target} PRIVATE -include ${LUMETRA_QT_TEST_PRINTERS})
    endif()
  endif()
  if(LUMETRA_TEST_PROCESSES STREQUAL "suite")
    lumetra_list_test_suites(${target} "${ARG_LABELS}")
    return()
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${ARG_LABELS}"
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               TIMEOUT 300)
endfunction()

# Lists the suites of a test program when CTest loads the tests, as gtest_discover_tests lists
# cases. A suite may hold a few hundred cases: its limit is still only one a hang reaches.
function(lumetra_list_test_suites target labels)
  set(loader ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_loader.cmake)
  file(GENERATE OUTPUT ${loader} CONTENT
"set(LUMETRA_SUITES_EXECUTABLE [==[$<TARGET_FILE:${target}>]==])
set(LUMETRA_SUITES_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake]==])
set(LUMETRA_SUITES_LABELS [==[${labels}]==])
set(LUMETRA_SUITES_TIMEOUT 1800)
include([==[${PROJECT_SOURCE_DIR}/cmake/gtest_suite_tests.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${loader})
endfunction()

# lumetra_add_fuzzer(<target> SOURCES <files...> LINK <libs...> [LABELS <labels...>])
# A libFuzzer target, built only with LUMETRA_FUZZ. Its seed corpus lives in seeds/<target>/
# beside the sources; the ordinary test build replays every seed through the same entry point as
# the test <target>-seeds, so inputs that once broke the target stay covered by every compiler.
function(lumetra_add_fuzzer target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK;LABELS" ${ARGN})
  set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/seeds/${target})
  if(NOT IS_DIRECTORY ${seeds})
    message(FATAL_ERROR "${target} has no seed corpus in ${seeds}")
  endif()
  if(LUMETRA_FUZZ)
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LINK})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY LUMETRA_FUZZERS ${target})
    # scripts/fuzz.sh reads the list to build just the targets it runs.
    get_property(listed GLOBAL PROPERTY LUMETRA_FUZZER_LIST_DEFERRED)
    if(NOT listed)
      set_property(GLOBAL PROPERTY LUMETRA_FUZZER_LIST_DEFERRED ON)
      cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL lumetra_write_fuzzer_list)
    endif()
  elseif(LUMETRA_BUILD_TESTS)
    add_executable(${target}-seeds ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/fuzz_seed_replay.cpp)
    target_link_libraries(${target}-seeds PRIVATE ${ARG_LINK})
    target_include_directories(${target}-seeds PRIVATE ${PROJECT_SOURCE_DIR}/cmake ${LUMETRA_FUZZER_INCLUDE_DIR})
    add_test(NAME ${target}-seeds COMMAND ${target}-seeds ${seeds})
    set_tests_properties(${target}-seeds PROPERTIES
      LABELS "${ARG_LABELS}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
  endif()
endfunction()

# Writes fuzzers.txt in the build folder: each libFuzzer target with its seed folder, one a line.
function(lumetra_write_fuzzer_list)
  get_property(fuzzers GLOBAL PROPERTY LUMETRA_FUZZERS)
  set(lines)
  foreach(fuzzer ${fuzzers})
    get_target_property(dir ${fuzzer} SOURCE_DIR)
    string(APPEND lines "${fuzzer} ${dir}/seeds/${fuzzer}\n")
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/fuzzers.txt "${lines}")
endfunction()

# lumetra_add_benchmark(<target> [WIDGETS] SOURCES <files...> LINK <libs...>)
# WIDGETS gives the benchmark the shared entry that makes an offscreen QApplication first.
# With the tests, a test <target>-runs (label "bench") runs every benchmark of the binary once,
# from start to end, so that a benchmark that crashes, reports an error, leaks or does not exit
# shows in every build that runs the tests. A benchmark's error leaves the exit status 0, so the
# test fails on the line that reports it.
function(lumetra_add_benchmark target)
  cmake_parse_arguments(ARG "WIDGETS" "" "SOURCES;LINK" ${ARGN})
  find_package(benchmark REQUIRED)
  if(ARG_WIDGETS)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    list(APPEND ARG_SOURCES ${PROJECT_SOURCE_DIR}/bench/widgets_bench_main.cpp)
    list(APPEND ARG_LINK Qt6::Widgets)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LINK} benchmark::benchmark)
  if(LUMETRA_BUILD_TESTS)
    add_test(NAME ${target}-runs COMMAND ${target} --benchmark_min_time=0)
    set_tests_properties(${target}-runs PROPERTIES
      LABELS bench ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900 FAIL_REGULAR_EXPRESSION "ERROR OCCURRED")
  endif()
endfunction()
