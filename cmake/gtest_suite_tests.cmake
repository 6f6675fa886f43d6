# SPDX-License-Identifier: GPL-3.0-or-later
# Read by CTest as it loads the tests of a build folder: lists a GoogleTest program's suites and
# gives each one test, one process running every case of the suite, named "<program>:<suite>"
# (two programs may have suites of the same name). The caller sets
# LUMETRA_SUITES_EXECUTABLE, LUMETRA_SUITES_FILE (where the list is kept until the program is
# rebuilt), LUMETRA_SUITES_LABELS and LUMETRA_SUITES_TIMEOUT.

if(NOT EXISTS "${LUMETRA_SUITES_EXECUTABLE}")
  get_filename_component(missing "${LUMETRA_SUITES_EXECUTABLE}" NAME)
  add_test("${missing}_NOT_BUILT" "${missing}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${LUMETRA_SUITES_FILE}" OR "${LUMETRA_SUITES_EXECUTABLE}" IS_NEWER_THAN "${LUMETRA_SUITES_FILE}")
  execute_process(COMMAND "${LUMETRA_SUITES_EXECUTABLE}" --gtest_list_tests
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${LUMETRA_SUITES_EXECUTABLE} --gtest_list_tests failed (${result}):\n${errors}")
  endif()
  # A suite's line starts in the first column and ends its name with a full stop; a typed suite
  # adds a comment naming its type. The cases below it are indented.
  string(REGEX MATCHALL "(^|\n)[^ \n#][^\n]*" suite_lines "${listing}")
  get_filename_component(program "${LUMETRA_SUITES_EXECUTABLE}" NAME)
  set(tests "")
  foreach(line IN LISTS suite_lines)
    string(STRIP "${line}" line)
    string(REGEX REPLACE "\\.( .*)?$" "" suite "${line}")
    if(suite STREQUAL "" OR suite STREQUAL line OR suite MATCHES "^DISABLED_")
      continue()
    endif()
    set(name "${program}:${suite}")
    string(APPEND tests
      "add_test([==[${name}]==] [==[${LUMETRA_SUITES_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${LUMETRA_SUITES_LABELS}]==]"
      " ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT ${LUMETRA_SUITES_TIMEOUT})\n")
  endforeach()
  file(WRITE "${LUMETRA_SUITES_FILE}" "${tests}")
endif()
include("${LUMETRA_SUITES_FILE}")
